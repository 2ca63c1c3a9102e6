#pragma once

#include <memory>

namespace nc::ui {
struct Sprite;
}

namespace nc::content {

// The pictures of the settings and achievements screens, drawn by code at
// twice the canvas resolution.
struct ProfileArt {
    std::shared_ptr<ui::Sprite> background; // the full-screen backdrop
    std::shared_ptr<ui::Sprite> medal;      // an achievement's icon
    std::shared_ptr<ui::Sprite> handle;     // a slider's knob
    std::shared_ptr<ui::Sprite> level;      // a rising wedge: a level indicator
    std::shared_ptr<ui::Sprite> switchOff;  // the vibration switch, off and on
    std::shared_ptr<ui::Sprite> switchOn;
    std::shared_ptr<ui::Sprite> knob; // the switch's knob

    static ProfileArt make();
};

} // namespace nc::content
