/*
 * Derives a button's state from its flags and the pointer on each query, and from that its look,
 * its content offset and whether it may click. Refresh copies the look to the graphic and label.
 */
#include "engine/ui/Button.h"

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace nc::ui {

Button::State Button::state() const {
    // The order is the priority: disabled hides a press, and a press hides the hover that usually
    // comes with it.
    if (!interactable) return State::Disabled;
    if (isPressed()) return State::Pressed;
    if (isHovered()) return State::Highlighted;
    return State::Normal;
}

const ButtonLook& Button::look() const {
    switch (state()) {
    case State::Disabled:
        return disabled;
    case State::Pressed:
        return pressed;
    case State::Highlighted:
        return highlighted;
    case State::Normal:
        break;
    }
    return normal;
}

void Button::click() {
    if (!interactable || !onClick) return;
    // A copy: the action may destroy this button (a screen that closes).
    auto action = onClick;
    action();
}

void Button::refresh() {
    const ButtonLook& l = look();
    if (targetGraphic) {
        targetGraphic->sprite = l.sprite ? l.sprite : normal.sprite;
        // Channel by channel: a 0.96 highlight under a 0.5 tint gives 0.48.
        targetGraphic->color =
            Color{l.color.r * tint.r, l.color.g * tint.g, l.color.b * tint.b, l.color.a * tint.a};
    }
    if (label) label->color = l.textColor;
}

Vec2 Button::childOffset() const {
    return state() == State::Pressed ? pressedOffset : Vec2(0.0f);
}

void Button::pointerUp(Vec2, bool inside) {
    // Releasing outside the button cancels the press.
    if (inside) click();
}

} // namespace nc::ui
