#pragma once

namespace nc {

class MenuRenderer;

// A page of the race HUD, drawn in every GUI pass while the HUD is shown.
class BaseMenu {
public:
    MenuRenderer* menuRenderer;

    explicit BaseMenu(MenuRenderer* menuRenderer) : menuRenderer(menuRenderer) {}
    virtual ~BaseMenu() = default;
    BaseMenu(const BaseMenu&) = delete;
    BaseMenu& operator=(const BaseMenu&) = delete;

    // Draws the page for the current GUI pass.
    virtual void render() = 0;
};

} // namespace nc
