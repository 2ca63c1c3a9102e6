#pragma once

#include "engine/core/Math.h"
#include "engine/ui/Button.h"

#include <memory>

namespace nc::ui {
struct Sprite;
}

namespace nc::content {

// The menus' palette: dark see-through cards, the cyan accent of the race
// screens, gold for money and stars, red for a lost race.
struct MenuPalette {
    static constexpr Color DIM{0.01f, 0.02f, 0.05f, 0.62f};
    static constexpr Color CARD{0.055f, 0.07f, 0.105f, 0.95f};
    static constexpr Color CARD_EDGE{0.1f, 0.85f, 1.0f, 0.55f};
    static constexpr Color CHIP{0.03f, 0.04f, 0.065f, 0.85f};
    static constexpr Color ROW{1.0f, 1.0f, 1.0f, 0.05f};
    static constexpr Color ACCENT{0.1f, 0.85f, 1.0f, 1.0f};
    static constexpr Color GOLD{1.0f, 0.8f, 0.2f, 1.0f};
    static constexpr Color RED{1.0f, 0.32f, 0.28f, 1.0f};
    static constexpr Color TEXT{0.95f, 0.97f, 1.0f, 1.0f};
    static constexpr Color MUTED{0.62f, 0.68f, 0.76f, 1.0f};
    static constexpr Color ON_ACCENT{0.02f, 0.09f, 0.14f, 1.0f};
    static constexpr Color SHADOW{0.0f, 0.0f, 0.0f, 0.55f};
};

// The looks of one kind of big button in its three states.
struct ButtonSkin {
    ui::ButtonLook normal, highlighted, pressed, disabled;
};

// The menus' pictures, drawn at twice the canvas resolution.
struct MenuArt {
    static constexpr float SCALE = 2; // texture pixels per canvas unit
    static constexpr float BUTTON_RADIUS = 14;

    ButtonSkin primary;   // the way on: bright accent
    ButtonSkin secondary; // other ways out: dark with an accent edge
    // One of a set of choices: vivid blue under a white caption, so that the
    // screen's shade over the ones not chosen reads at a glance.
    ButtonSkin choice;
    std::shared_ptr<ui::Sprite> coin;
    std::shared_ptr<ui::Sprite> star;
    std::shared_ptr<ui::Sprite> barTrack;
    std::shared_ptr<ui::Sprite> barFill;

    // Draws every picture.
    static MenuArt make();
};

} // namespace nc::content
