#pragma once

#include "engine/ui/Widget.h"

#include <memory>

namespace nc::ui {

struct Sprite;

// A sprite (or, without one, a flat colour) tinted by a colour. Filled
// images show the part `fillAmount` of themselves: progress bars, gauges.
class Image : public Widget {
public:
    enum class Type { Simple, Sliced, Filled };
    enum class FillMethod { Horizontal, Vertical }; // from the left / from the bottom

    std::shared_ptr<Sprite> sprite;
    Color color{1, 1, 1, 1};
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    // 0..1, used by Filled images; values outside are clamped.
    float fillAmount = 1;
    // Keeps the sprite's shape, centred in the rectangle (Simple only).
    bool preserveAspect = false;

    Image() { raycastTarget = true; }
    void draw(Painter& painter, const Rect2D& where) override;
    // The part of `where` a Filled image covers.
    Rect2D filledRect(const Rect2D& where) const;
};

} // namespace nc::ui
