#pragma once

#include "engine/ui/Button.h"
#include "engine/ui/Widget.h"

#include <functional>

namespace nc {
class GameObject;
}

namespace nc::ui {

class Image;

// An on/off switch: a completed press flips it. The checkmark object is
// shown while it is on.
class Toggle : public Widget {
public:
    bool interactable = true;
    Image* background = nullptr; // takes the look's sprite and colour
    GameObject* checkmark = nullptr;
    ButtonLook normal;
    ButtonLook pressed{nullptr, {0.78f, 0.78f, 0.78f, 1}, {1, 1, 1, 1}};
    ButtonLook disabled{nullptr, {0.78f, 0.78f, 0.78f, 0.5f}, {1, 1, 1, 0.5f}};
    std::function<void(bool)> onValueChanged;

    Toggle() { raycastTarget = true; }

    bool isOn() const { return isOn_; }
    // Sets the value; tells onValueChanged only when it changed and `notify`.
    void setIsOn(bool on, bool notify = true);

    void refresh() override;
    bool handlesPointer() const override { return true; }
    bool acceptsPointer() const override { return interactable; }
    void pointerUp(Vec2 point, bool inside) override;

private:
    bool isOn_ = false;
};

} // namespace nc::ui
