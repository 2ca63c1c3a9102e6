/*
 * Runs the widgets' frame: it flattens the widget trees into items_, hands mouse and touch input
 * to them, refreshes their looks, then flattens again and draws. items_ is in drawing order, so
 * drawing walks it forwards and hit tests walk it backwards. Items point to their parent and
 * handler by index, which holds only until the next collect. presses_ and hovered_ keep plain
 * widget pointers from frame to frame, so release and sceneUnloaded have to clear them.
 */
#include "engine/ui/UiSystem.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Painter.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UiBehaviour.h"
#include "engine/ui/Widget.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

namespace nc::ui {

namespace {

// The mouse's key in presses_; touches with negative ids are skipped, so no finger can share it.
constexpr int MOUSE = -1;

Rect2D intersect(const Rect2D& a, const Rect2D& b) {
    float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    // Rectangles that do not meet give a size of 0, not a negative one: 0..10 and 20..30 give x
    // 20, width 0.
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

bool inside(const Rect2D& r, Vec2 p) {
    // The right and bottom edges are left out, so a point on the line between two neighbours
    // belongs to one of them.
    return p.x >= r.x && p.x < r.x + r.width && p.y >= r.y && p.y < r.y + r.height;
}

bool hasWidgetAbove(const GameObject* object) {
    for (const GameObject* o = object->parent(); o; o = o->parent())
        if (o->getComponent<Widget>()) return true;
    return false;
}

// The drawing order of a child object among its siblings: its first widget's.
int orderOf(const Transform* child) {
    const Widget* w = child->gameObject()->getComponent<Widget>();
    return w ? w->sortingOrder : 0;
}

} // namespace

CanvasLayout CanvasLayout::forScreen(int width, int height) {
    CanvasLayout l;
    // At least one pixel, so that the scale is not zero when positions are divided by it.
    l.screenWidth = std::max(width, 1);
    l.screenHeight = std::max(height, 1);
    float w = static_cast<float>(l.screenWidth), h = static_cast<float>(l.screenHeight);
    // The tighter axis sets the scale and the other is centred: ratios of 2 and 1.5 give 1.5, with
    // the spare width split evenly left and right.
    l.scale = std::min(w / WIDTH, h / HEIGHT);
    l.offset = Vec2((w - WIDTH * l.scale) * 0.5f, (h - HEIGHT * l.scale) * 0.5f);
    return l;
}

Mat4 CanvasLayout::matrix() const {
    // A point is scaled first and then moved, the same sum as in toInput.
    Mat4 m = glm::translate(Mat4(1.0f), Vec3(offset, 0.0f));
    return glm::scale(m, Vec3(scale, scale, 1.0f));
}

Vec2 CanvasLayout::toCanvas(Vec2 p) const {
    // Input counts y upwards from the bottom and the canvas downwards from the top: on a screen
    // 1080 high, 1000 becomes 80 before the offset and scale.
    return (Vec2(p.x, static_cast<float>(screenHeight) - p.y) - offset) / scale;
}

Vec2 CanvasLayout::toInput(Vec2 c) const {
    Vec2 px = c * scale + offset;
    return Vec2(px.x, static_cast<float>(screenHeight) - px.y);
}

Rect2D CanvasLayout::screenRect() const {
    // Reaches past the canvas where the screen has spare room: an offset of 120 at scale 1.5 puts
    // the left edge at -80.
    return Rect2D{-offset.x / scale, -offset.y / scale, static_cast<float>(screenWidth) / scale,
                  static_cast<float>(screenHeight) / scale};
}

UiSystem& UiSystem::install(Engine& engine) {
    if (UiSystem* s = engine.service<UiSystem>()) return *s;
    UiSystem* s = engine.setService(std::make_unique<UiSystem>());
    engine.addSystem(s, SYSTEM_ORDER);
    return *s;
}

UiSystem* UiSystem::get() {
    return Engine::exists() ? Engine::instance().service<UiSystem>() : nullptr;
}

CanvasLayout UiSystem::layout() const {
    Renderer* r = Renderer::get();
    if (r && !r->isHeadless()) return CanvasLayout::forScreen(r->width(), r->height());
    return CanvasLayout::forScreen(Input::screenWidth(), Input::screenHeight());
}

void UiSystem::guiEnd() {
    // Behaviours run before the first collect, so whatever they show or hide is already right when
    // the pointers are handled.
    runBehaviours();
    CanvasLayout l = layout();
    collect(l);
    handlePointers(l);
    // After the pointers, so a press changes the widget's look in the same frame.
    refreshWidgets();
    // Again: the presses may have opened or closed windows, and the looks
    // may have moved content.
    collect(l);
    Renderer* r = Renderer::get();
    if (r && !r->isHeadless()) draw(r->canvas(), l);
}

void UiSystem::sceneUnloaded(Scene&) {
    // The lists hold plain pointers to the scene's objects. Presses are dropped here without a
    // pointerUp call.
    items_.clear();
    roots_.clear();
    presses_.clear();
    hovered_ = nullptr;
}

void UiSystem::runBehaviours() {
    Engine& e = Engine::instance();
    for (Scene* scene : {&e.scenes().persistentScene(), e.scenes().activeScene()}) {
        if (!scene) continue;
        for (UiBehaviour* b : scene->findComponents<UiBehaviour>())
            if (b->isActiveAndEnabled()) b->onUiPass();
    }
}

void UiSystem::collect(const CanvasLayout& layout) {
    items_.clear();
    roots_.clear();
    if (!Engine::exists()) return;
    Engine& e = Engine::instance();
    // Root widgets are placed from the canvas origin, but one that fills its parent covers the
    // whole screen, spare room included.
    Frame top{layout.screenRect(), Vec2(0.0f), -1, false, Rect2D{}};
    // The persistent scene comes first, so the active scene's widgets are drawn over it and are
    // hit before it.
    for (Scene* scene : {&e.scenes().persistentScene(), e.scenes().activeScene()}) {
        if (!scene) continue;
        for (Widget* w : scene->findComponents<Widget>()) {
            if (!w->isActiveAndEnabled()) continue;
            GameObject* o = w->gameObject();
            // An object with two widgets is found twice, and one below another widget is reached
            // by visit; without this test they would be listed again.
            if (std::find(roots_.begin(), roots_.end(), o) != roots_.end() || hasWidgetAbove(o)) continue;
            roots_.push_back(o);
            visit(o, top);
        }
    }
}

// Adds the object's widgets and then its children's, so a parent's index is lower than its
// children's and children are drawn on top. The frame carries what the children need: the
// rectangle to fill, the origin to count from, the clip and the parent's index.
void UiSystem::visit(GameObject* object, const Frame& frame) {
    Frame inner = frame;
    int first = -1;
    Vec2 shift(0.0f);
    for (const auto& c : object->components()) {
        auto* w = dynamic_cast<Widget*>(c.get());
        if (!w || !w->isActiveAndEnabled()) continue;
        Rect2D r;
        // Further widgets on the same object share the first one's rectangle.
        if (first >= 0)
            r = items_[static_cast<size_t>(first)].rect;
        else if (w->fillParent)
            r = frame.fill;
        else
            r = Rect2D{frame.origin.x + w->rect.x, frame.origin.y + w->rect.y, w->rect.width, w->rect.height};
        w->canvasRect_ = r;
        int index = static_cast<int>(items_.size());
        // Takes the clip from the frame passed in, so a widget that clips its children is not cut
        // by its own rectangle.
        items_.push_back(Item{w, r, frame.clip, frame.clipped, frame.parent, -1});
        if (first < 0) first = index;
        shift += w->childOffset();
        if (w->clipsChildren()) {
            // Nested clips only get smaller: a child shows where all the clipping rectangles above
            // it overlap.
            inner.clip = inner.clipped ? intersect(inner.clip, r) : r;
            inner.clipped = true;
        }
    }
    if (first >= 0) {
        int handler = -1;
        // The children are not in the list yet, so this range is just the object's own widgets.
        // The first that handles the pointer serves them all, so a press on a button's image
        // reaches the button.
        for (size_t i = static_cast<size_t>(first); i < items_.size(); ++i)
            if (handler < 0 && items_[i].widget->handlesPointer()) handler = static_cast<int>(i);
        for (size_t i = static_cast<size_t>(first); i < items_.size(); ++i)
            items_[i].handler = handler;
        const Rect2D& own = items_[static_cast<size_t>(first)].rect;
        inner.fill = Rect2D{own.x + shift.x, own.y + shift.y, own.width, own.height};
        // A widget that covers its parent places its children as the parent
        // does: a screen-wide window backdrop keeps them on the canvas.
        inner.origin = items_[static_cast<size_t>(first)].widget->fillParent
                           ? frame.origin + shift
                           : Vec2(inner.fill.x, inner.fill.y);
        // An object without an active widget leaves the frame as it was, so its children are
        // placed by the nearest widget further up.
        inner.parent = first;
    }
    const std::vector<Transform*>& children = object->transform().children();
    // Sorting needs a copy of the list, so it is done only when some child asks for an order.
    bool ordered =
        std::any_of(children.begin(), children.end(), [](Transform* c) { return orderOf(c) != 0; });
    if (!ordered) {
        for (Transform* child : children) {
            GameObject* o = child->gameObject();
            if (o->activeInHierarchy()) visit(o, inner);
        }
        return;
    }
    std::vector<Transform*> sorted(children);
    // Stable, so equal orders keep the sibling order: 0, 5, 0 are visited first, third, second. A
    // child's whole subtree moves with it.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](Transform* a, Transform* b) { return orderOf(a) < orderOf(b); });
    for (Transform* child : sorted) {
        GameObject* o = child->gameObject();
        if (o->activeInHierarchy()) visit(o, inner);
    }
}

bool UiSystem::contains(const Item& item, Vec2 point) const {
    return inside(item.rect, point) && (!item.clipped || inside(item.clip, point));
}

int UiSystem::hitItem(Vec2 point) const {
    // From the end, as the last drawn lies on top.
    for (int i = static_cast<int>(items_.size()) - 1; i >= 0; --i) {
        const Item& item = items_[static_cast<size_t>(i)];
        if (!item.widget->raycastTarget || !item.widget->isActiveAndEnabled()) continue;
        if (!contains(item, point)) continue;
        // Up the tree to the widget that takes presses; if it takes none
        // now (or there is none) the pointer stops here all the same.
        for (int j = i; j >= 0; j = items_[static_cast<size_t>(j)].parent)
            if (items_[static_cast<size_t>(j)].handler >= 0) return items_[static_cast<size_t>(j)].handler;
        return -1;
    }
    return -1;
}

Widget* UiSystem::widgetAt(Vec2 point) const {
    int i = hitItem(point);
    if (i < 0) return nullptr;
    Widget* w = items_[static_cast<size_t>(i)].widget;
    return w->acceptsPointer() ? w : nullptr;
}

void UiSystem::pointerDown(int id, Vec2 point) {
    // A second press under the same id means the end of the first was missed, so that one is
    // cancelled.
    if (presses_.count(id)) pointerUp(id, point, true);
    int i = hitItem(point);
    if (i < 0) return;
    Widget* w = items_[static_cast<size_t>(i)].widget;
    // With no entry in presses_, the later moves and the release of this pointer do nothing.
    if (!w->acceptsPointer()) return;
    presses_[id] = w;
    w->pressed_ = true;
    w->pointerInside_ = true;
    w->hovered_ = false;
    w->pointerDown(point);
}

void UiSystem::pointerMove(int id, Vec2 point) {
    auto it = presses_.find(id);
    if (it == presses_.end()) return;
    Widget* w = it->second;
    // Stays false when the widget is no longer listed, for example after it was hidden.
    bool over = false;
    for (const Item& item : items_)
        if (item.widget == w) over = contains(item, point);
    w->pointerInside_ = over;
    // Sent outside the rectangle as well, so a drag can go on past the widget's edge.
    w->pointerDrag(point);
}

void UiSystem::pointerUp(int id, Vec2 point, bool cancelled) {
    auto it = presses_.find(id);
    if (it == presses_.end()) return;
    Widget* w = it->second;
    // Removed first, so the loop below finds only other pointers and the callback cannot meet this
    // press again.
    presses_.erase(it);
    bool over = false;
    if (!cancelled && w->isActiveAndEnabled())
        for (const Item& item : items_)
            if (item.widget == w) over = contains(item, point);
    // With two fingers on one widget, it stays pressed until the second lets go.
    bool stillHeld = false;
    for (const auto& [other, held] : presses_)
        stillHeld = stillHeld || held == w;
    w->pressed_ = stillHeld;
    w->pointerInside_ = stillHeld && w->pointerInside_;
    if (over) ++clicks_;
    // Comes last because the handler may close the window: the widget is not used after this call.
    w->pointerUp(point, over && w->acceptsPointer());
}

void UiSystem::updateHover(Vec2 point, bool mouseFree) {
    Widget* now = nullptr;
    if (mouseFree) {
        int i = hitItem(point);
        if (i >= 0 && items_[static_cast<size_t>(i)].widget->acceptsPointer())
            now = items_[static_cast<size_t>(i)].widget;
    }
    // The old flag is cleared before the new one is set, so one widget at most is hovered.
    if (hovered_ && hovered_ != now) hovered_->hovered_ = false;
    hovered_ = now;
    if (now) now->hovered_ = true;
}

void UiSystem::handlePointers(const CanvasLayout& layout) {
    Vec2 mouse = layout.toCanvas(Input::mousePosition());
    if (Input::getMouseButtonDown(0))
        pointerDown(MOUSE, mouse);
    else if (Input::getMouseButton(0))
        pointerMove(MOUSE, mouse);
    // Not chained to the tests above, so a press and release within one frame still make a click.
    if (Input::getMouseButtonUp(0))
        pointerUp(MOUSE, mouse, false);
    else if (!Input::getMouseButton(0) && presses_.count(MOUSE))
        pointerUp(MOUSE, mouse, true); // the release was never seen (focus lost)

    std::vector<int> fingers;
    bool touching = false;
    for (int i = 0, n = Input::touchCount(); i < n; ++i) {
        Touch t = Input::getTouch(i);
        // The brake and nitro keys' touches are not fingers on the widgets.
        if (t.fingerId < 0 || t.fingerId >= VIRTUAL_TOUCH_FINGER_ID) continue;
        Vec2 p = layout.toCanvas(t.position);
        fingers.push_back(t.fingerId);
        touching = true;
        switch (t.phase) {
        case TouchPhase::Began:
            pointerDown(t.fingerId, p);
            break;
        case TouchPhase::Moved:
        case TouchPhase::Stationary:
            pointerMove(t.fingerId, p);
            break;
        case TouchPhase::Ended:
            pointerUp(t.fingerId, p, false);
            break;
        case TouchPhase::Canceled:
            pointerUp(t.fingerId, p, true);
            break;
        }
    }
    // Presses of fingers that are gone without an end.
    std::vector<int> lost;
    // Gathered first, because pointerUp erases from presses_ and would upset this loop. Fingers
    // that ended normally are already out of it.
    for (const auto& [id, w] : presses_)
        if (id != MOUSE && std::find(fingers.begin(), fingers.end(), id) == fingers.end()) lost.push_back(id);
    for (int id : lost)
        pointerUp(id, Vec2(0.0f), true);

    // No hover while the button is held or a finger is down.
    updateHover(mouse, !Input::getMouseButton(0) && !touching);
}

void UiSystem::refreshWidgets() {
    // Checked again because a press or an earlier refresh may have switched the widget off since
    // collect.
    for (const Item& item : items_)
        if (item.widget->isActiveAndEnabled()) item.widget->refresh();
}

// Forgets the widget as a press and as the hovered one, without calling it.
void UiSystem::release(Widget* widget) {
    for (auto it = presses_.begin(); it != presses_.end();)
        it = it->second == widget ? presses_.erase(it) : std::next(it);
    if (hovered_ == widget) hovered_ = nullptr;
}

std::shared_ptr<Sprite> UiSystem::roundedRectSprite(int radius, float softness, float ring) {
    // The key rounds softness and ring to whole pixels, so 11.6 and 12.3 share the sprite made for
    // whichever was asked first.
    auto key =
        std::make_tuple(radius, static_cast<int>(std::lround(softness)), static_cast<int>(std::lround(ring)));
    auto it = shapes_.find(key);
    if (it != shapes_.end()) return it->second;
    auto sprite = makeRoundedRectSprite(radius, softness, ring);
    shapes_[key] = sprite;
    return sprite;
}

// The frame without behaviours and pointers, for a given canvas and layout. The second collect
// picks up what the refresh moved.
void UiSystem::drawTo(Canvas2D& canvas, const CanvasLayout& l) {
    collect(l);
    refreshWidgets();
    collect(l);
    draw(canvas, l);
}

void UiSystem::draw(Canvas2D& canvas, const CanvasLayout& l) {
    if (items_.empty()) return;
    canvas.setTransform(l.matrix());
    Painter painter(canvas, *this);
    for (const Item& item : items_) {
        if (!item.widget->isActiveAndEnabled()) continue;
        if (item.clipped) {
            // Skipped before pushClip, so each push is matched by the popClip after the draw.
            if (item.clip.width <= 0 || item.clip.height <= 0) continue;
            canvas.pushClip(item.clip);
        }
        item.widget->draw(painter, item.rect);
        if (item.clipped) canvas.popClip();
    }
}

} // namespace nc::ui
