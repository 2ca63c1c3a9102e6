/*
 * Draws the button and runs its action from a later draw() call, once the time counted since the
 * press exceeds CLICK_TIME.
 */
#include "hud/ImageButton.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace nc {

ImageButton::ImageButton(std::shared_ptr<Texture> up, const Rect2D& bound)
    : ImageButton(std::move(up), nullptr, bound) {}

// The default action only logs, so a button without a listener can still be pressed.
ImageButton::ImageButton(std::shared_ptr<Texture> up, std::shared_ptr<Texture> down, const Rect2D& bound)
    : up(std::move(up)), down(std::move(down)), bound(bound), onClick([] { Log::debug("On Click"); }) {}

void ImageButton::draw() {
    stateTime += Time::fixedDeltaTime();
    if (isClicked) {
        gui::button(bound, down ? down.get() : up.get(), style); // a press now is ignored
        if (stateTime - lastClickTime > CLICK_TIME) {
            // Cleared before the action runs, so the listener finds the button ready for a new
            // press.
            isClicked = false;
            if (onClick) onClick();
        }
    } else if (gui::button(bound, up.get(), style)) {
        isClicked = true;
        lastClickTime = stateTime;
    }
}

} // namespace nc
