#pragma once

#include "engine/ui/Widget.h"

#include <functional>
#include <memory>

namespace nc::ui {

class Image;
class Text;
struct Sprite;

// How a button (or toggle) looks in one state: applied to its target
// graphic and its label in every pass.
struct ButtonLook {
    std::shared_ptr<Sprite> sprite; // null: the normal look's sprite
    Color color{1, 1, 1, 1};
    Color textColor{1, 1, 1, 1};
};

// A widget that reports a completed press: a pointer that went down on it
// and went up over it. A button that is not interactable shows its
// disabled look, still stops pointers, and never clicks.
class Button : public Widget {
public:
    enum class State { Normal, Highlighted, Pressed, Disabled };

    bool interactable = true;
    // Takes the look's sprite and colour; usually an Image on the same object.
    Image* targetGraphic = nullptr;
    // Takes the look's text colour.
    Text* label = nullptr;
    ButtonLook normal;
    ButtonLook highlighted{nullptr, {0.96f, 0.96f, 0.96f, 1}, {1, 1, 1, 1}};
    ButtonLook pressed{nullptr, {0.78f, 0.78f, 0.78f, 1}, {0.9f, 0.9f, 0.9f, 1}};
    ButtonLook disabled{nullptr, {0.78f, 0.78f, 0.78f, 0.5f}, {1, 1, 1, 0.5f}};
    // Multiplies the target graphic's colour in every state: a screen's own
    // shade over the looks (a selected or dimmed choice).
    Color tint{1, 1, 1, 1};
    // The content (child widgets) moves by this while pressed.
    Vec2 pressedOffset{0, 2};
    std::function<void()> onClick;

    Button() { raycastTarget = true; }

    State state() const;
    const ButtonLook& look() const;
    // Clicks as a completed press does (keys, tests); nothing when not interactable.
    void click();

    void refresh() override;
    Vec2 childOffset() const override;
    bool handlesPointer() const override { return true; }
    bool acceptsPointer() const override { return interactable; }
    void pointerUp(Vec2 point, bool inside) override;
};

} // namespace nc::ui
