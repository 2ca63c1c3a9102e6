#pragma once

#include "content/ui/MenuArt.h"
#include "engine/render/Canvas2D.h"
#include "engine/ui/Painter.h"

#include <functional>
#include <memory>
#include <string>

namespace nc {
class Font;
class GameObject;
namespace ui {
class Button;
class Panel;
class Text;
} // namespace ui
} // namespace nc

namespace nc::content::menu {

// Sizes on the 800 × 480 canvas shared by the menu windows.
struct MenuLayout {
    static constexpr float BIG_BUTTON_HEIGHT = 56; // never below 48: a thumb's width
    static constexpr float BUTTON_TEXT = 22;
    static constexpr float TITLE_TEXT = 30;
    static constexpr float CARD_RADIUS = 18;
    static constexpr float WALLET_X = 560, WALLET_Y = 12, WALLET_W = 228, WALLET_H = 44;
};

// An inactive window root: a full-screen dimmer that also stops pointers
// from reaching anything under the window.
GameObject* window(const std::string& name);
// A rounded card with an accent edge and a soft shadow.
ui::Panel* card(GameObject* parent, const std::string& name, const Rect2D& rect);
ui::Text* text(GameObject* parent, const std::string& name, const Rect2D& rect, const std::string& value,
               float size, const Color& color, ui::TextAnchor anchor = ui::TextAnchor::MiddleCenter,
               bool italic = false);
// A big button with a caption, in one of the art's skins; `onClick` runs on a completed press.
ui::Button* bigButton(GameObject* parent, const std::string& name, const Rect2D& rect,
                      const std::string& caption, const ButtonSkin& skin, std::function<void()> onClick);

// Coins and stars in the top-right corner.
struct Wallet {
    ui::Text* cash = nullptr;
    ui::Text* star = nullptr;
};
Wallet wallet(GameObject* parent, const MenuArt& art);

// The loading window (inactive): a screen-filling panel, a caption and the
// progress bar, with its LoadingScreen.
GameObject* loadingWindow(const MenuArt& art);

} // namespace nc::content::menu
