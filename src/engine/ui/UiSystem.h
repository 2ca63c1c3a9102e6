#pragma once

#include "engine/core/EngineSystem.h"
#include "engine/core/Math.h"
#include "engine/render/Canvas2D.h"

#include <map>
#include <memory>
#include <tuple>
#include <vector>

namespace nc {
class Engine;
class GameObject;
} // namespace nc

namespace nc::ui {

struct Sprite;
class Widget;

// How the 800 × 480 reference canvas sits on the screen: scaled by one
// factor to fit, centred (the bars beside it belong to full-screen widgets).
struct CanvasLayout {
    static constexpr float WIDTH = 800;
    static constexpr float HEIGHT = 480;

    int screenWidth = 800;
    int screenHeight = 480;
    float scale = 1;
    Vec2 offset{0.0f}; // pixels from the top-left of the screen to the canvas origin

    static CanvasLayout forScreen(int width, int height);
    // Canvas units to screen pixels (top-left origin).
    Mat4 matrix() const;
    // An input position (pixels, y = 0 at the bottom) on the canvas, and back.
    Vec2 toCanvas(Vec2 inputPosition) const;
    Vec2 toInput(Vec2 canvasPoint) const;
    // The whole screen in canvas units.
    Rect2D screenRect() const;
};

// The pass that runs the retained widgets: in the GUI step, after every
// component's onGUI, it calls the UI behaviours, lays out the active widgets,
// gives them the mouse and the touches, and draws them on the renderer's 2D
// canvas. Headless (or without a renderer) it does all but the drawing, so
// tests can click through Input::scripted().
//
// The first widget made installs the pass; install() does it up front.
class UiSystem : public EngineSystem {
public:
    static constexpr int SYSTEM_ORDER = 900; // before the renderer presents

    // The engine's UI pass, created and registered on first use.
    static UiSystem& install(Engine& engine);
    // The installed pass, or null.
    static UiSystem* get();

    void guiEnd() override;
    void sceneUnloaded(Scene& scene) override;

    // The layout of the current screen (the renderer's picture, or the
    // input's screen size headless).
    CanvasLayout layout() const;
    // Draws the active widgets of the open scenes onto a canvas as the pass
    // does (laying them out again first); for tests and tools.
    void drawTo(Canvas2D& canvas, const CanvasLayout& layout);
    // The widget that a pointer coming down at this canvas point would
    // reach, after the last pass's layout; null when it reaches none.
    Widget* widgetAt(Vec2 canvasPoint) const;
    // Frames in which a press ended in a click on a widget (for tests).
    long clicks() const { return clicks_; }

    // A cached white rounded-rectangle sprite (see makeRoundedRectSprite).
    std::shared_ptr<Sprite> roundedRectSprite(int radius, float softness, float ring = 0);

    // A widget went away: drop the pointers it holds.
    void release(Widget* widget);

private:
    struct Item {
        Widget* widget;
        Rect2D rect;  // canvas units
        Rect2D clip;  // hit and draw clip, canvas units
        bool clipped; // whether clip applies
        int parent;   // the first widget of the nearest object up the tree that has one, or -1
        int handler;  // the widget of the same object that takes presses, or -1
    };
    // What an object's children are placed in.
    struct Frame {
        Rect2D fill; // what fillParent covers
        Vec2 origin; // what rect is relative to
        int parent;  // item index
        bool clipped;
        Rect2D clip;
    };

    void collect(const CanvasLayout& layout);
    void visit(GameObject* object, const Frame& frame);
    void runBehaviours();
    void handlePointers(const CanvasLayout& layout);
    void refreshWidgets();
    void pointerDown(int id, Vec2 point);
    void pointerMove(int id, Vec2 point);
    void pointerUp(int id, Vec2 point, bool cancelled);
    int hitItem(Vec2 point) const;
    bool contains(const Item& item, Vec2 point) const;
    void updateHover(Vec2 point, bool mouseFree);
    void draw(Canvas2D& canvas, const CanvasLayout& layout);

    std::vector<Item> items_;
    std::map<int, Widget*> presses_; // pointer id (-1 the mouse) to the widget it went down on
    Widget* hovered_ = nullptr;
    std::map<std::tuple<int, int, int>, std::shared_ptr<Sprite>> shapes_;
    std::vector<GameObject*> roots_;
    long clicks_ = 0;
};

} // namespace nc::ui
