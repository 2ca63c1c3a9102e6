#pragma once

#include "engine/core/Math.h"
#include "engine/render/Canvas2D.h"
#include "engine/render/TextAnchor.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace nc {

class Font;
class Texture;
struct ScreenRect;

// The immediate-mode GUI of the race HUD: every frame the caller issues its
// draw and button calls anew, over explicit rectangles. Coordinates are GUI
// units (origin top-left, y down) that the global matrix maps to screen
// pixels; groups clip and offset what is drawn inside them.
//
//   gui::setMatrix(glm::scale(Mat4(1), Vec3(w / 800.f, h / 480.f, 1)));
//   gui::drawTexture({10, 10, 64, 64}, icon);
//   if (gui::button(rect, image, style)) ...;   // a press completed here
//   gui::beginGroup({270, 0, 130, 20}); gui::drawTexture(...); gui::endGroup();
//
// The state is reset at the first GUI call of every frame: identity matrix,
// white colours, no open group. Drawing goes to the renderer's 2D canvas;
// without a window (or without a renderer) drawing does nothing while
// layout, input and button logic run the same.
namespace gui {

enum class FontStyle { Normal, Bold, Italic, BoldAndItalic };

using TextAnchor = nc::TextAnchor;

// Font size of a style whose fontSize is 0.
constexpr int DEFAULT_FONT_SIZE = 18;

// How a label or button looks. A default-constructed style is empty: no
// background, white text, so only the content shows.
struct GuiStyle {
    std::shared_ptr<Font> font; // null: the skin's font
    int fontSize = 0;           // 0: DEFAULT_FONT_SIZE
    FontStyle fontStyle = FontStyle::Normal;
    TextAnchor alignment = TextAnchor::UpperLeft;
    Color textColor{1, 1, 1, 1};
    Color shadowColor{0, 0, 0, 0}; // alpha 0: no drop shadow under text
    std::shared_ptr<Texture> background;
    Color backgroundColor{0, 0, 0, 0}; // a flat fill when there is no background image

    int resolvedFontSize() const { return fontSize > 0 ? fontSize : DEFAULT_FONT_SIZE; }
};

// The default styles. Code changes them in place (a HUD that sets the label
// font and size); the changes last until changed again.
struct GuiSkin {
    std::shared_ptr<Font> font; // null: Font::defaultFont() on first use
    GuiStyle label;
    GuiStyle button;
    GuiSkin();
};

// --- the pass ---
// Starts a frame's pass; called by the first GUI call of each frame, so
// code rarely needs it (tests that call onGUI by hand do).
void beginFrame();

// --- state ---
const Mat4& matrix();
void setMatrix(const Mat4& m);
// Tints everything drawn.
Color color();
void setColor(const Color& c);
// Tints label text and button content on top of color().
Color contentColor();
void setContentColor(const Color& c);
GuiSkin& skin();

// --- screen and pointers ---
// The screen in pixels: the window's drawable area, or the input's screen
// size without a window.
int screenWidth();
int screenHeight();
// A mouse or touch position (pixels, y = 0 at the bottom edge) in the
// current GUI units: the y axis is flipped, then the matrix and the open
// groups are undone. With a pure scale matrix this is
// (x × 800 / width, (height − y) × 480 / height) for an 800 × 480 canvas.
Vec2 screenToGui(Vec2 screenPosition);
// A rectangle of the current GUI units on the screen, in input pixels
// (bottom-left origin), e.g. for Input::setVirtualTouchZone.
ScreenRect guiToScreenRect(const Rect2D& rect);
Vec2 mousePosition();

// --- widgets ---
// Stretches the texture over the rectangle; null draws nothing.
void drawTexture(const Rect2D& rect, const Texture* texture);
inline void drawTexture(const Rect2D& rect, const std::shared_ptr<Texture>& t) {
    drawTexture(rect, t.get());
}
// Text in the rectangle, placed by the style's alignment ('\n' breaks lines,
// no wrapping, no clipping).
void label(const Rect2D& rect, std::string_view text);
void label(const Rect2D& rect, std::string_view text, const GuiStyle& style);
// Draws the button and reports whether a press completed on it in this
// pass: a pointer (left mouse button or a finger) that went down inside
// the rectangle was lifted inside it. The image is scaled to fit, keeping
// its shape, and placed by the style's alignment.
bool button(const Rect2D& rect, const Texture* image, const GuiStyle& style);
bool button(const Rect2D& rect, std::string_view text);
bool button(const Rect2D& rect, std::string_view text, const GuiStyle& style);
// Clips what follows to the rectangle and makes its top-left the origin,
// until the matching endGroup. Groups nest.
void beginGroup(const Rect2D& rect);
void endGroup();
int groupDepth();

// --- tests ---
// One drawing call as the GUI saw it.
struct DrawCall {
    enum class Kind { Texture, Fill, Text };
    Kind kind = Kind::Texture;
    Rect2D rect;   // in root GUI units (group offsets applied, before the matrix)
    Rect2D screen; // in screen pixels, top-left origin
    Rect2D clip;   // the open groups' clip in root GUI units
    bool clipped = false;
    const Texture* texture = nullptr;
    std::string text;
    int fontSize = 0;
    FontStyle fontStyle = FontStyle::Normal;
    Color color;
    // The part of rect inside the clip (all of it when not clipped).
    Rect2D visible() const;
};

// Collects every drawing call made while it lives, in order (like LogCapture).
class Recording {
public:
    Recording();
    ~Recording();
    Recording(const Recording&) = delete;
    Recording& operator=(const Recording&) = delete;

    const std::vector<DrawCall>& calls() const { return calls_; }
    void clear() { calls_.clear(); }
    // Calls drawing this texture / this exact text.
    std::vector<DrawCall> withTexture(const Texture* texture) const;
    std::vector<DrawCall> withText(std::string_view text) const;
    // Every text drawn, in order.
    std::vector<std::string> texts() const;

private:
    friend void record(Recording& recording, const DrawCall& call);
    std::vector<DrawCall> calls_;
};

} // namespace gui
} // namespace nc
