/*
 * Draws a button that flips isOn when pressed and then runs the action for the new state, so an
 * action reading isOn sees the updated value.
 */
#include "hud/ToggleButton.h"

#include "engine/core/Log.h"

namespace nc {

ToggleButton::ToggleButton(std::shared_ptr<Texture> on, const Rect2D& bound)
    : ToggleButton(std::move(on), nullptr, bound) {}

// The starting actions just write a debug line until replaced.
ToggleButton::ToggleButton(std::shared_ptr<Texture> on, std::shared_ptr<Texture> off, const Rect2D& bound)
    : on(std::move(on)), off(std::move(off)), bound(bound), toggleOn([] { Log::debug("Toggle On"); }),
      toggleOff([] { Log::debug("Toggle Off"); }) {}

void ToggleButton::draw() {
    if (isOn) {
        if (gui::button(bound, on.get(), style)) {
            isOn = false;
            if (toggleOff) toggleOff();
        }
    } else if (gui::button(bound, off ? off.get() : on.get(), style)) {
        isOn = true;
        if (toggleOn) toggleOn();
    }
}

} // namespace nc
