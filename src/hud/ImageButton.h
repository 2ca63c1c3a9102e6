#pragma once

#include "engine/gui/Gui.h"

#include <functional>
#include <memory>

namespace nc {

class Texture;

// An image button whose action fires a short, fixed delay after the press,
// so the pressed image is seen first. The delay is counted in physics-step
// lengths, one per draw call, whatever the frame rate. Presses made while an
// action is pending are ignored.
class ImageButton {
public:
    using ClickListener = std::function<void()>;

    static constexpr float CLICK_TIME = 0.3f;

    std::shared_ptr<Texture> up;
    std::shared_ptr<Texture> down; // may be null: `up` is shown while pending
    Rect2D bound;
    gui::GuiStyle style; // empty: only the image shows
    ClickListener onClick;
    bool isClicked = false;
    float stateTime = 0;
    float lastClickTime = 0;

    ImageButton(std::shared_ptr<Texture> up, const Rect2D& bound);
    ImageButton(std::shared_ptr<Texture> up, std::shared_ptr<Texture> down, const Rect2D& bound);

    void draw();
};

} // namespace nc
