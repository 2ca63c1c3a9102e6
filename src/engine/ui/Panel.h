#pragma once

#include "engine/ui/Widget.h"

namespace nc::ui {

// A rounded, filled rectangle that holds other widgets: window frames,
// cards, screen dimmers. Takes pointers by default, so what lies under a
// panel cannot be pressed through it.
class Panel : public Widget {
public:
    Color color{0.1f, 0.12f, 0.16f, 0.9f};
    float cornerRadius = 12; // canvas units; 0 for square corners
    Color borderColor{0, 0, 0, 0};
    float borderWidth = 0;
    // A soft shadow under the panel; alpha 0 for none.
    Color shadowColor{0, 0, 0, 0};
    Vec2 shadowOffset{0, 4};
    float shadowSoftness = 12;
    // Children are drawn (and pressed) only inside the panel.
    bool clipChildren = false;

    Panel() { raycastTarget = true; }
    void draw(Painter& painter, const Rect2D& where) override;
    bool clipsChildren() const override { return clipChildren; }
};

} // namespace nc::ui
