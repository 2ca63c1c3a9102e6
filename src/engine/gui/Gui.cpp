/*
 * Runs an immediate-mode GUI whose state lives in one Context: matrix, tints, skin, open groups
 * and tracked pointers. The first call in a new frame resets the pass and reads the input once;
 * later calls in that frame share the result. Each widget builds a DrawCall for any live Recording
 * and then draws on the canvas if there is one, so recording and button logic also work headless.
 * Widget coordinates gain the current group's offset first and then go through the matrix, and
 * pointer positions take the reverse path.
 */
#include "engine/gui/Gui.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/render/text/Font.h"
#include "engine/render/text/StyledText.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

namespace nc::gui {

// Stays outside the unnamed namespace because Recording names this function as a friend, which
// lets emit append to its private list.
void record(Recording& recording, const DrawCall& call);

namespace {

// Touches with negative finger ids are skipped, so this id cannot collide with a finger.
constexpr int MOUSE_POINTER = -1;
constexpr float BOLD_OFFSET = 0.035f;  // of the font size: the second pass of a synthetic bold
constexpr float SHADOW_OFFSET = 0.06f; // of the font size, between 1 and MAX_SHADOW units
constexpr float MAX_SHADOW = 2.5f;

struct Group {
    Vec2 offset;     // origin in root units
    // Already cut to the enclosing groups' clips, so the innermost entry alone is enough to clip a
    // call.
    Rect2D clip;     // in root units
    bool canvasClip; // whether a clip was pushed on the canvas
};

// A pointer that went down over the GUI; kept until the frame after it lifts.
struct Pointer {
    int id;
    Vec2 downAt; // screen pixels, bottom-left origin
    Vec2 at;
    bool released = false;
};

// The GUI's state, held in the engine's service registry.
struct Context {
    // Starts at -1 so that the first call, at frame count 0, still counts as a new frame.
    long frame = -1;
    Mat4 matrix{1.0f};
    Mat4 inverse{1.0f};
    Color color;
    Color contentColor;
    GuiSkin skin;
    std::vector<Group> groups;
    std::vector<Pointer> pointers;
};

// Holds addresses of live Recording objects, which add themselves on construction and remove
// themselves on destruction.
std::vector<Recording*>& recordings() {
    static std::vector<Recording*> list;
    return list;
}

// Gives the state without starting a pass, which ctx and beginFrame need in order to decide on the
// reset themselves.
Context& rawContext() {
    if (Engine::exists()) {
        Engine& e = Engine::instance();
        if (Context* c = e.service<Context>()) return *c;
        return *e.setService(std::make_unique<Context>());
    }
    // Outside an engine (a tool, a unit test of styles) the GUI still answers.
    static Context detached;
    return detached;
}

void trackPointers(Context& c) {
    // A release stays visible for one pass: a finger lifted in frame 10 is marked then, can
    // complete a press in frame 10 and is dropped here in frame 11.
    std::erase_if(c.pointers, [](const Pointer& p) { return p.released; });
    auto find = [&](int id) -> Pointer* {
        for (Pointer& p : c.pointers)
            if (p.id == id) return &p;
        return nullptr;
    };
    Vec2 mouse = Input::mousePosition();
    if (Input::getMouseButtonDown(0)) {
        if (Pointer* p = find(MOUSE_POINTER))
            *p = Pointer{MOUSE_POINTER, mouse, mouse};
        else
            c.pointers.push_back(Pointer{MOUSE_POINTER, mouse, mouse});
    }
    // Looked up again after the button-down step, so a click that goes down and up within one
    // frame is both added and released here.
    if (Pointer* p = find(MOUSE_POINTER)) {
        p->at = mouse;
        if (Input::getMouseButtonUp(0)) p->released = true;
    }
    for (int i = 0, n = Input::touchCount(); i < n; ++i) {
        Touch t = Input::getTouch(i);
        // The brake and nitro keys' touches are not pointers over the GUI.
        if (t.fingerId < 0 || t.fingerId >= VIRTUAL_TOUCH_FINGER_ID) continue;
        // Null when the touch was not seen to begin; later phases then change nothing.
        Pointer* p = find(t.fingerId);
        switch (t.phase) {
        case TouchPhase::Began:
            if (p)
                *p = Pointer{t.fingerId, t.position, t.position};
            else
                c.pointers.push_back(Pointer{t.fingerId, t.position, t.position});
            break;
        case TouchPhase::Moved:
        case TouchPhase::Stationary:
            if (p) p->at = t.position;
            break;
        case TouchPhase::Ended:
            if (p) {
                p->at = t.position;
                p->released = true;
            }
            break;
        case TouchPhase::Canceled:
            // Dropped without being marked as released, so a cancelled touch completes no press.
            std::erase_if(c.pointers, [&](const Pointer& q) { return q.id == t.fingerId; });
            break;
        }
    }
}

// The skin is left alone here, which is why style changes outlast the frame while matrix and tints
// do not.
void resetPass(Context& c) {
    if (!c.groups.empty()) {
        Log::warning("GUI: " + std::to_string(c.groups.size()) + " group(s) left open at the end of a frame");
        c.groups.clear();
    }
    c.matrix = Mat4(1.0f);
    c.inverse = Mat4(1.0f);
    c.color = Color{};
    c.contentColor = Color{};
    trackPointers(c);
}

// Entry point for calls that need current state; comparing frame numbers makes the reset happen
// once per frame, however many calls follow.
Context& ctx() {
    Context& c = rawContext();
    long frame = Time::frameCount();
    if (c.frame != frame) {
        c.frame = frame;
        resetPass(c);
    }
    return c;
}

Vec2 groupOffset(const Context& c) {
    return c.groups.empty() ? Vec2(0.0f) : c.groups.back().offset;
}

// The canvas to draw on, with the transform of the current group; null
// when nothing is drawn (headless or no renderer).
Canvas2D* canvas(const Context& c) {
    Renderer* r = Renderer::get();
    if (!r || r->isHeadless()) return nullptr;
    Canvas2D& cv = r->canvas();
    Vec2 o = groupOffset(c);
    // The offset is applied before the matrix: with a scale of 2 and a group at (270, 0), the
    // point (10, 5) lands on pixel (560, 10).
    cv.setTransform(glm::translate(c.matrix, Vec3(o, 0.0f)));
    return &cv;
}

Color multiply(const Color& a, const Color& b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

Rect2D intersect(const Rect2D& a, const Rect2D& b) {
    float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    // Rectangles that do not meet give size 0 instead of a negative one: spans 0..10 and 20..30
    // yield x0 = 20, x1 = 10 and width 0.
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

Rect2D toScreenPixels(const Context& c, const Rect2D& root) {
    Vec4 a = c.matrix * Vec4(root.x, root.y, 0, 1);
    Vec4 b = c.matrix * Vec4(root.x + root.width, root.y + root.height, 0, 1);
    // The minimum and the absolute values keep the size positive when the matrix mirrors an axis.
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
}

// Takes the call by value, so the group offset is added to the recorded copy and the caller's
// rectangle stays in group units for the canvas.
void emit(const Context& c, DrawCall call) {
    if (recordings().empty()) return;
    Vec2 o = groupOffset(c);
    call.rect.x += o.x;
    call.rect.y += o.y;
    call.screen = toScreenPixels(c, call.rect);
    if (!c.groups.empty()) {
        call.clipped = true;
        call.clip = c.groups.back().clip;
    }
    for (Recording* r : recordings())
        record(*r, call);
}

// The style's font wins over the skin's. The default font is stored in the skin on first use, so
// later lookups reuse it.
Font* fontOf(Context& c, const GuiStyle& style) {
    if (style.font) return style.font.get();
    if (!c.skin.font) c.skin.font = Font::defaultFont();
    return c.skin.font.get();
}

// Upper-left text starts at the rectangle's corner, so its size need not be measured.
bool needsMeasure(TextAnchor a) {
    return a != TextAnchor::UpperLeft;
}

void drawBackground(Context& c, const Rect2D& rect, const GuiStyle& style) {
    // An image takes precedence over the flat colour. Both are tinted by color() only;
    // contentColor() is kept for text and images inside buttons.
    if (style.background) {
        DrawCall call;
        call.kind = DrawCall::Kind::Texture;
        call.rect = rect;
        call.texture = style.background.get();
        call.color = c.color;
        emit(c, call);
        if (Canvas2D* cv = canvas(c)) cv->drawTexture(*style.background, rect, c.color);
    } else if (style.backgroundColor.a > 0) {
        Color fill = multiply(style.backgroundColor, c.color);
        DrawCall call;
        call.kind = DrawCall::Kind::Fill;
        call.rect = rect;
        call.color = fill;
        emit(c, call);
        if (Canvas2D* cv = canvas(c)) cv->fillRect(rect, fill);
    }
}

void drawText(Context& c, const Rect2D& rect, std::string_view text, const GuiStyle& style) {
    if (text.empty()) return;
    Font* font = fontOf(c, style);
    int size = style.resolvedFontSize();
    float fsize = static_cast<float>(size);
    bool italic = style.fontStyle == FontStyle::Italic || style.fontStyle == FontStyle::BoldAndItalic;
    bool bold = style.fontStyle == FontStyle::Bold || style.fontStyle == FontStyle::BoldAndItalic;
    // Tints multiply per channel: an opaque text colour under two tints of alpha 0.5 ends at alpha
    // 0.25.
    Color colour = multiply(multiply(style.textColor, c.contentColor), c.color);

    Vec2 at(rect.x, rect.y);
    if (needsMeasure(style.alignment) && font && font->valid()) {
        // Measuring is done at a pixel size the font accepts, then scaled back. If 200 were
        // clamped to 100, a measured width of 300 would count as 600.
        int px = std::clamp(size, Font::MIN_PIXEL_SIZE, Font::MAX_PIXEL_SIZE);
        at =
            anchorPosition(style.alignment, rect, font->measure(text, px) * (fsize / static_cast<float>(px)));
    }

    DrawCall call;
    call.kind = DrawCall::Kind::Text;
    call.rect = rect;
    call.text = std::string(text);
    call.fontSize = size;
    call.fontStyle = style.fontStyle;
    call.color = colour;
    // Recorded before the canvas and visibility checks, so headless or fully transparent text
    // still shows up in a Recording.
    emit(c, call);

    Canvas2D* cv = canvas(c);
    if (!cv || !font || colour.a <= 0) return;
    if (style.shadowColor.a > 0) {
        Color shadow = style.shadowColor;
        // The shadow fades with its text: alpha 0.55 under text at alpha 0.5 becomes 0.275.
        shadow.a *= colour.a;
        // Size 10 gives 0.6, raised to 1; size 18 gives 1.08; size 50 gives 3, cut to 2.5.
        float d = std::clamp(fsize * SHADOW_OFFSET, 1.0f, MAX_SHADOW);
        drawStyledText(*cv, *font, text, at + Vec2(d, d), fsize, shadow, italic);
    }
    drawStyledText(*cv, *font, text, at, fsize, colour, italic);
    // Repeats the glyphs slightly to the right in the same colour to thicken them; at size 20 the
    // shift is 0.7 units.
    if (bold) drawStyledText(*cv, *font, text, at + Vec2(fsize * BOLD_OFFSET, 0), fsize, colour, italic);
}

// Converts both ends of the press with the matrix and groups in force now, so it must run under
// the same state the button was drawn with. The release is not consumed here, so overlapping
// buttons can both report it.
bool pressCompleted(const Context& c, const Rect2D& rect) {
    auto inside = [&](Vec2 screen) {
        Vec2 p = screenToGui(screen);
        // Left and top edges count as inside, right and bottom ones do not, so two adjoining
        // buttons do not both claim their shared edge.
        return p.x >= rect.x && p.x < rect.x + rect.width && p.y >= rect.y && p.y < rect.y + rect.height;
    };
    for (const Pointer& p : c.pointers)
        if (p.released && inside(p.downAt) && inside(p.at)) return true;
    return false;
}

} // namespace

void record(Recording& recording, const DrawCall& call) {
    recording.calls_.push_back(call);
}

GuiSkin::GuiSkin() {
    label.shadowColor = Color{0, 0, 0, 0.55f};
    button.alignment = TextAnchor::MiddleCenter;
    button.backgroundColor = Color{0.08f, 0.1f, 0.13f, 0.8f};
}

// Storing the frame number keeps ctx from resetting again on the next call of the same frame.
void beginFrame() {
    Context& c = rawContext();
    c.frame = Time::frameCount();
    resetPass(c);
}

const Mat4& matrix() {
    return ctx().matrix;
}

void setMatrix(const Mat4& m) {
    Context& c = ctx();
    c.matrix = m;
    float det = glm::determinant(m);
    // A NaN determinant fails the first comparison, so the finite check is needed too. Drawing
    // still uses the given matrix; only the inverse falls back.
    if (std::fabs(det) < 1e-12f || !std::isfinite(det)) {
        Log::warning("GUI: a matrix that cannot be inverted; pointer positions use the identity");
        c.inverse = Mat4(1.0f);
    } else {
        c.inverse = glm::inverse(m);
    }
}

Color color() {
    return ctx().color;
}
void setColor(const Color& col) {
    ctx().color = col;
}
Color contentColor() {
    return ctx().contentColor;
}
void setContentColor(const Color& col) {
    ctx().contentColor = col;
}
GuiSkin& skin() {
    return ctx().skin;
}

int screenWidth() {
    Renderer* r = Renderer::get();
    // A headless renderer is passed over in favour of the input's size.
    return r && !r->isHeadless() ? r->width() : Input::screenWidth();
}

int screenHeight() {
    Renderer* r = Renderer::get();
    return r && !r->isHeadless() ? r->height() : Input::screenHeight();
}

Vec2 screenToGui(Vec2 screenPosition) {
    Context& c = ctx();
    // On a screen 480 high, y = 470 from the bottom becomes 10 from the top before the inverse
    // matrix is applied; the group offset is in root units, so it comes off last.
    Vec4 p = c.inverse * Vec4(screenPosition.x, static_cast<float>(screenHeight()) - screenPosition.y, 0, 1);
    return Vec2(p.x, p.y) - groupOffset(c);
}

ScreenRect guiToScreenRect(const Rect2D& rect) {
    Context& c = ctx();
    Vec2 o = groupOffset(c);
    Rect2D px = toScreenPixels(c, Rect2D{rect.x + o.x, rect.y + o.y, rect.width, rect.height});
    // Uses the same height as screenToGui, so the two conversions agree. Group clips are not
    // applied to the result.
    return ScreenRect::fromTopLeft(px.x, px.y, px.width, px.height, static_cast<float>(screenHeight()));
}

Vec2 mousePosition() {
    return screenToGui(Input::mousePosition());
}

void drawTexture(const Rect2D& rect, const Texture* texture) {
    if (!texture) return;
    Context& c = ctx();
    DrawCall call;
    call.kind = DrawCall::Kind::Texture;
    call.rect = rect;
    call.texture = texture;
    call.color = c.color;
    emit(c, call);
    if (Canvas2D* cv = canvas(c)) cv->drawTexture(*texture, rect, c.color);
}

void label(const Rect2D& rect, std::string_view text) {
    label(rect, text, ctx().skin.label);
}

void label(const Rect2D& rect, std::string_view text, const GuiStyle& style) {
    Context& c = ctx();
    drawBackground(c, rect, style);
    drawText(c, rect, text, style);
}

bool button(const Rect2D& rect, const Texture* image, const GuiStyle& style) {
    Context& c = ctx();
    drawBackground(c, rect, style);
    // Rules out division by zero below. Without a usable image the background and the press test
    // still work.
    if (image && image->width() > 0 && image->height() > 0 && rect.width > 0 && rect.height > 0) {
        // The smaller ratio makes the whole image fit: 100 × 50 in a 60 × 60 rectangle gives k =
        // 0.6 and a size of 60 × 30, which MiddleCenter places 15 units down.
        float k = std::min(rect.width / static_cast<float>(image->width()),
                           rect.height / static_cast<float>(image->height()));
        Vec2 size(image->width() * k, image->height() * k);
        Vec2 at = anchorPosition(style.alignment, rect, size);
        Rect2D r{at.x, at.y, size.x, size.y};
        Color tint = multiply(c.contentColor, c.color);
        DrawCall call;
        call.kind = DrawCall::Kind::Texture;
        call.rect = r;
        call.texture = image;
        call.color = tint;
        emit(c, call);
        if (Canvas2D* cv = canvas(c)) cv->drawTexture(*image, r, tint);
    }
    // The full rectangle is the touch area, not just the fitted image.
    return pressCompleted(c, rect);
}

bool button(const Rect2D& rect, std::string_view text) {
    return button(rect, text, ctx().skin.button);
}

bool button(const Rect2D& rect, std::string_view text, const GuiStyle& style) {
    Context& c = ctx();
    drawBackground(c, rect, style);
    drawText(c, rect, text, style);
    return pressCompleted(c, rect);
}

void beginGroup(const Rect2D& rect) {
    Context& c = ctx();
    Vec2 o = groupOffset(c);
    Rect2D root{rect.x + o.x, rect.y + o.y, rect.width, rect.height};
    // Inside a group (270, 0, 130, 20), a rectangle (100, 5, 50, 10) starts at root (370, 5) and
    // its clip is cut to a width of 30.
    Rect2D clip = c.groups.empty() ? root : intersect(root, c.groups.back().clip);
    // Must come before the new group is added: rect is in the outer group's units, and the canvas
    // transform would otherwise include the new offset as well.
    Canvas2D* cv = canvas(c);
    if (cv) cv->pushClip(rect);
    c.groups.push_back(Group{Vec2(root.x, root.y), clip, cv != nullptr});
}

void endGroup() {
    Context& c = ctx();
    if (c.groups.empty()) {
        Log::warning("GUI: endGroup without a matching beginGroup");
        return;
    }
    // Read before the entry is removed. Only a clip that was really pushed gets popped, which
    // keeps the canvas stack balanced when the group was opened without a canvas.
    bool pushed = c.groups.back().canvasClip;
    c.groups.pop_back();
    if (pushed)
        if (Canvas2D* cv = canvas(c)) cv->popClip();
}

int groupDepth() {
    return static_cast<int>(ctx().groups.size());
}

Rect2D DrawCall::visible() const {
    // Both rectangles are in root units here, so they can be intersected directly.
    return clipped ? intersect(rect, clip) : rect;
}

Recording::Recording() {
    // Several recordings may be alive at once; each receives its own copy of every call.
    recordings().push_back(this);
}

Recording::~Recording() {
    std::erase(recordings(), this);
}

std::vector<DrawCall> Recording::withTexture(const Texture* texture) const {
    std::vector<DrawCall> out;
    for (const DrawCall& c : calls_)
        if (c.texture == texture && c.kind == DrawCall::Kind::Texture) out.push_back(c);
    // The kind is checked as well because fills and texts leave texture null and would otherwise
    // match a null argument.
    return out;
}

std::vector<DrawCall> Recording::withText(std::string_view text) const {
    std::vector<DrawCall> out;
    for (const DrawCall& c : calls_)
        if (c.kind == DrawCall::Kind::Text && c.text == text) out.push_back(c);
    return out;
}

std::vector<std::string> Recording::texts() const {
    std::vector<std::string> out;
    // Empty strings do not appear, since drawText returns before recording them.
    for (const DrawCall& c : calls_)
        if (c.kind == DrawCall::Kind::Text) out.push_back(c.text);
    return out;
}

} // namespace nc::gui
