#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Canvas2D.h"

namespace nc::ui {

class Painter;

// A retained widget: a component with a rectangle in canvas units (an
// 800 × 480 reference canvas scaled to the screen, y down). The rectangle is
// relative to the top-left of the nearest ancestor object's widget; a widget
// with none is placed on the canvas itself. Widgets on one object share the
// rectangle of its first widget (an Image and the Button it draws). The UI pass (UiSystem) draws the
// active widgets after the components' onGUI, parents before children and
// older root widgets first, and gives pointers to the topmost widget that
// takes them.
//
// Derived widgets must not override onDisable: it releases the pointers the
// widget holds.
class Widget : public Component {
public:
    Rect2D rect;
    // Covers the parent widget's rectangle (a root widget: the whole screen,
    // beyond the canvas where the screen's shape differs) instead of `rect`.
    // Its children are placed as if they were its parent's.
    bool fillParent = false;
    // Whether pointers that come down on it stop here (and go to the nearest
    // widget up the tree that handles them) instead of passing to what lies below.
    bool raycastTarget = false;
    // Among siblings, objects whose first widget has a higher order are drawn
    // (and take pointers) above those with a lower one; equal orders keep
    // their sibling order.
    int sortingOrder = 0;

    // Where the last UI pass put it, in canvas units from the canvas origin.
    const Rect2D& canvasRect() const { return canvasRect_; }

    // --- called by the UI pass ---
    // Before drawing: widgets that style other widgets (a button tinting its
    // label) do it here.
    virtual void refresh() {}
    virtual void draw(Painter& /*painter*/, const Rect2D& /*where*/) {}
    // Children are drawn and hit-tested shifted by this (a pushed button's content).
    virtual Vec2 childOffset() const { return Vec2(0.0f); }
    // Children are drawn and pressed only inside this widget.
    virtual bool clipsChildren() const { return false; }
    // Whether this widget takes presses (buttons, toggles, sliders), and
    // whether it does so now (an interactable flag).
    virtual bool handlesPointer() const { return false; }
    virtual bool acceptsPointer() const { return handlesPointer(); }
    // A pointer came down on it / moved while held / went up or was
    // cancelled (`inside` false for a cancel). Points in canvas units.
    virtual void pointerDown(Vec2 /*point*/) {}
    virtual void pointerDrag(Vec2 /*point*/) {}
    virtual void pointerUp(Vec2 /*point*/, bool /*inside*/) {}

    // Installs the UI pass: widgets are made while a scene is built, outside
    // the frame's loops over the engine systems.
    Widget();
    void onDisable() final;

    // Held by a pointer that is over it now.
    bool isPressed() const { return pressed_ && pointerInside_; }
    // Held by a pointer, inside or not.
    bool isHeld() const { return pressed_; }
    // The mouse is over it and no button is held.
    bool isHovered() const { return hovered_; }

private:
    friend class UiSystem;
    Rect2D canvasRect_;
    bool pressed_ = false;
    bool pointerInside_ = false;
    bool hovered_ = false;
};

} // namespace nc::ui
