#pragma once

#include "content/ui/MenuArt.h"
#include "engine/render/Canvas2D.h"
#include "engine/ui/Painter.h"

#include <functional>
#include <memory>
#include <string>

namespace nc {
class AudioSource;
class Font;
class GameObject;
namespace ui {
class Button;
class Image;
class Panel;
class Text;
struct Sprite;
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
    // The top bar of the garage and profile screens, left of the wallet.
    static constexpr Rect2D BACK_BUTTON{12, 10, 124, 48};
    static constexpr Rect2D TITLE{148, 10, 252, 48};
    static constexpr Rect2D FREE_BUTTON{408, 10, 144, 48};
};

GameObject* child(GameObject* parent, const std::string& name);
// A picture that lets pointers through.
ui::Image* image(GameObject* parent, const std::string& name, const Rect2D& rect,
                 const std::shared_ptr<ui::Sprite>& sprite, const Color& color = Color{1, 1, 1, 1});
// A screen's root, the object the translator works from, filled by its backdrop.
GameObject* canvas(const std::shared_ptr<ui::Sprite>& background);
// The menu music, looping.
AudioSource* music(GameObject* parent);
// A press that hands `action` to a screen's OnClick.
std::function<void()> press(std::function<void(const std::string&)> onClick, const char* action);
// What a screen's `localise` is set to: the game's texts in the player's language.
std::string shownInDisplayLanguage(const std::string& text);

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

// Back, the title, free coins and the wallet along the top.
struct Header {
    ui::Text* title = nullptr;
    Wallet wallet;
};
Header header(GameObject* root, const MenuArt& art, const std::string& caption, std::function<void()> back,
              std::function<void()> freeCoins);

// The loading window (inactive): a screen-filling panel, a caption and the
// progress bar, with its LoadingScreen.
GameObject* loadingWindow(const MenuArt& art);
// The loading window under a screen's root: built last, so that it is drawn
// over the screen, and under the canvas, so that it is translated too.
GameObject* loadingWindow(GameObject* root, const MenuArt& art);

} // namespace nc::content::menu
