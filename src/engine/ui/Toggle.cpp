/*
 * Keeps an on/off state that a press released inside flips, and shows it through the checkmark and
 * the background.
 */
#include "engine/ui/Toggle.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"

namespace nc::ui {

void Toggle::setIsOn(bool on, bool notify) {
    // Comes before the early return, so a checkmark out of step is corrected even when the value
    // stays the same.
    if (checkmark && checkmark->activeSelf() != on) checkmark->setActive(on);
    if (on == isOn_) return;
    isOn_ = on;
    if (notify && onValueChanged) {
        auto action = onValueChanged;
        action(on);
    }
}

void Toggle::refresh() {
    if (checkmark && checkmark->activeSelf() != isOn_) checkmark->setActive(isOn_);
    if (!background) return;
    const ButtonLook& l = !interactable ? disabled : isPressed() ? pressed : normal;
    background->sprite = l.sprite ? l.sprite : normal.sprite;
    background->color = l.color;
}

void Toggle::pointerUp(Vec2, bool inside) {
    if (inside && interactable) setIsOn(!isOn_);
}

} // namespace nc::ui
