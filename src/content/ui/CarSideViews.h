#pragma once

#include <memory>

namespace nc::ui {
struct Sprite;
}

namespace nc::content {

// A car seen from the side, drawn from its body's own cross-sections, for
// the 2D screens: the paint layer in white (tinted with the paint colour
// where it is shown) and the parts that keep their colour (glass, wheels,
// lamps) over it. Sizes in canvas units, nose to the right.
struct CarSideView {
    static constexpr float UNITS_PER_METRE = 24;
    std::shared_ptr<ui::Sprite> paint;
    std::shared_ptr<ui::Sprite> details;
    float width = 0;
    float height = 0;
};

// By car index; drawn the first time it is asked for.
const CarSideView& carSideView(int car);

} // namespace nc::content
