#pragma once

#include "engine/gui/Gui.h"

#include <functional>
#include <memory>

namespace nc {

class Texture;

// A two-state image button; its actions run in the pass of the press.
class ToggleButton {
public:
    using ChangeListener = std::function<void()>;

    std::shared_ptr<Texture> on;
    std::shared_ptr<Texture> off; // may be null: `on` is shown in both states
    Rect2D bound;
    gui::GuiStyle style; // empty: only the image shows
    ChangeListener toggleOn;
    ChangeListener toggleOff;
    bool isOn = false;

    ToggleButton(std::shared_ptr<Texture> on, const Rect2D& bound);
    ToggleButton(std::shared_ptr<Texture> on, std::shared_ptr<Texture> off, const Rect2D& bound);

    // Sets the state without running an action.
    void setChecked(bool checked) { isOn = checked; }
    void draw();
};

} // namespace nc
