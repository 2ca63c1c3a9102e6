/*
 * Builds the pieces the menu screens are put together from: each function creates a game object
 * under a parent, adds its UI component, sets it up and returns a pointer for the caller to adjust
 * or fill. Larger pieces are made of smaller ones, so header uses bigButton, text and wallet, and
 * these use child. Windows are switched off before their contents are added and are returned that
 * way, so the caller decides when they show. Nothing is remembered here between calls.
 */
#include "content/ui/MenuWidgets.h"

#include "content/sounds/GameSounds.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/render/text/Font.h"
#include "engine/ui/Ui.h"
#include "frontend/LoadingScreen.h"
#include "i18n/LanguageManager.h"

namespace nc::content::menu {

using P = MenuPalette;
using L = MenuLayout;

GameObject* child(GameObject* parent, const std::string& name) {
    return GameObject::create(name, parent);
}

ui::Image* image(GameObject* parent, const std::string& name, const Rect2D& rect,
                 const std::shared_ptr<ui::Sprite>& sprite, const Color& color) {
    ui::Image* i = child(parent, name)->addComponent<ui::Image>();
    i->rect = rect;
    i->sprite = sprite;
    i->color = color;
    i->raycastTarget = false;
    return i;
}

// Created without a parent and sized by fillParent, so no rect is set. The backdrop lets pointers
// through.
GameObject* canvas(const std::shared_ptr<ui::Sprite>& background) {
    GameObject* c = GameObject::create("Canvas");
    ui::Image* back = c->addComponent<ui::Image>();
    back->fillParent = true;
    back->sprite = background;
    back->raycastTarget = false;
    return c;
}

AudioSource* music(GameObject* parent) {
    AudioSource* a = child(parent, "Music")->addComponent<AudioSource>();
    // Only the clip and looping are set; playback is not started here.
    a->clip = menuMusic();
    a->loop = true;
    return a;
}

// Keeps the pointer `action`, not a copy of its characters, so pass a string literal or something
// else that outlives the button. The std::string is made anew at each press. An empty onClick
// would throw when pressed, not here.
std::function<void()> press(std::function<void(const std::string&)> onClick, const char* action) {
    return [onClick = std::move(onClick), action] { onClick(action); };
}

std::string shownInDisplayLanguage(const std::string& text) {
    return LanguageManager::inDisplayLanguage(text);
}

GameObject* window(const std::string& name) {
    GameObject* w = GameObject::create(name);
    // Inactive before anything is added: the screen fills its texts when the race opens it.
    w->setActive(false);
    // Its raycastTarget is left as the panel has it, unlike the pictures made by image(), which
    // switch it off.
    ui::Panel* dim = w->addComponent<ui::Panel>();
    dim->fillParent = true;
    dim->cornerRadius = 0;
    dim->color = P::DIM;
    return w;
}

ui::Panel* card(GameObject* parent, const std::string& name, const Rect2D& rect) {
    ui::Panel* p = child(parent, name)->addComponent<ui::Panel>();
    p->rect = rect;
    p->color = P::CARD;
    p->cornerRadius = L::CARD_RADIUS;
    p->borderColor = P::CARD_EDGE;
    p->borderWidth = 2;
    p->shadowColor = P::SHADOW;
    p->shadowOffset = Vec2(0, 6);
    p->shadowSoftness = 18;
    return p;
}

// Gives every text a faint shadow 1.5 below it; a caller who wants none clears shadowColor
// afterwards, as bigButton does.
ui::Text* text(GameObject* parent, const std::string& name, const Rect2D& rect, const std::string& value,
               float size, const Color& color, ui::TextAnchor anchor, bool italic) {
    ui::Text* t = child(parent, name)->addComponent<ui::Text>();
    t->rect = rect;
    t->text = value;
    t->fontSize = size;
    t->color = color;
    t->alignment = anchor;
    t->italic = italic;
    t->shadowColor = Color{0, 0, 0, 0.45f};
    t->shadowOffset = Vec2(0, 1.5f);
    return t;
}

// One object carries both the picture and the button, and the caption is a child of it. The
// picture starts with the normal sprite and is also the button's targetGraphic, which ties the
// looks set below to it.
ui::Button* bigButton(GameObject* parent, const std::string& name, const Rect2D& rect,
                      const std::string& caption, const ButtonSkin& skin, std::function<void()> onClick) {
    GameObject* o = child(parent, name);
    ui::Image* body = o->addComponent<ui::Image>();
    body->rect = rect;
    body->type = ui::Image::Type::Sliced;
    body->sprite = skin.normal.sprite;
    ui::Button* b = o->addComponent<ui::Button>();
    b->targetGraphic = body;
    b->normal = skin.normal;
    b->highlighted = skin.highlighted;
    b->pressed = skin.pressed;
    b->disabled = skin.disabled;
    b->pressedOffset = Vec2(0, 2);
    b->onClick = std::move(onClick);
    // The empty rect is only a placeholder, as fillParent makes the caption cover the whole button
    // and centre in it.
    ui::Text* label = text(o, "Label", Rect2D{}, caption, L::BUTTON_TEXT, skin.normal.textColor);
    label->fillParent = true;
    label->shadowColor = Color{0, 0, 0, 0};
    // Callers reach the caption through this pointer; header uses it to change the font size.
    b->label = label;
    return b;
}

// Lays out coin, cash, star and star count from left to right inside the chip, in the chip's own
// coordinates. The figures start as "0", and the returned pointers are how a screen sets the real
// ones.
Wallet wallet(GameObject* parent, const MenuArt& art) {
    Wallet w;
    ui::Panel* chip = child(parent, "Wallet")->addComponent<ui::Panel>();
    chip->rect = Rect2D{L::WALLET_X, L::WALLET_Y, L::WALLET_W, L::WALLET_H};
    chip->color = P::CHIP;
    // Half the height of 44 gives a radius of 22, so both ends are half circles.
    chip->cornerRadius = L::WALLET_H / 2;
    chip->borderColor = Color{1, 1, 1, 0.12f};
    chip->borderWidth = 1;
    GameObject* o = chip->gameObject();
    auto icon = [&](const char* name, float x, const std::shared_ptr<ui::Sprite>& sprite) {
        ui::Image* i = child(o, name)->addComponent<ui::Image>();
        // An icon 30 high at y = 7 leaves 7 below it in the 44-high chip.
        i->rect = Rect2D{x, 7, 30, 30};
        i->sprite = sprite;
        i->preserveAspect = true;
        i->raycastTarget = false;
    };
    icon("Coin", 9, art.coin);
    // The coin ends at 9 + 30 = 39 and the cash runs from 44 to 144, just short of the star at
    // 146. Larger sums have to fit in those 100 units.
    w.cash =
        text(o, "Cash", Rect2D{44, 0, 100, L::WALLET_H}, "0", 20, P::GOLD, ui::TextAnchor::MiddleLeft, true);
    icon("Star", 146, art.star);
    w.star =
        text(o, "Star", Rect2D{181, 0, 42, L::WALLET_H}, "0", 20, P::TEXT, ui::TextAnchor::MiddleLeft, true);
    return w;
}

Header header(GameObject* root, const MenuArt& art, const std::string& caption, std::function<void()> back,
              std::function<void()> freeCoins) {
    Header h;
    bigButton(root, "Back", L::BACK_BUTTON, "BACK", art.secondary, std::move(back));
    h.title = text(root, "Title", L::TITLE, caption, 28, P::TEXT, ui::TextAnchor::MiddleLeft, true);
    ui::Button* free =
        bigButton(root, "FreeCoins", L::FREE_BUTTON, "FREE COINS", art.primary, std::move(freeCoins));
    // Smaller than the usual 22, for a longer caption on a button 144 wide.
    free->label->fontSize = 18;
    h.wallet = wallet(root, art);
    return h;
}

GameObject* loadingWindow(const MenuArt& art) {
    GameObject* w = GameObject::create("LoadingWindow");
    w->setActive(false);
    ui::Panel* back = w->addComponent<ui::Panel>();
    back->fillParent = true;
    back->cornerRadius = 0;
    back->color = Color{0.02f, 0.03f, 0.06f, 0.94f};
    text(w, "Caption", Rect2D{200, 196, 400, 40}, "LOADING", 26, P::TEXT);
    ui::Image* track = child(w, "Bar")->addComponent<ui::Image>();
    // Centred on the 800-wide canvas: 250 + 300 + 250. The height of 16 is the one barSprite draws
    // at.
    track->rect = Rect2D{250, 250, 300, 16};
    track->type = ui::Image::Type::Sliced;
    track->sprite = art.barTrack;
    // A child of the track that fills it, so moving or resizing the track carries the fill along.
    // Its fillAmount, from 0 up, shows the progress.
    ui::Image* fill = child(track->gameObject(), "Fill")->addComponent<ui::Image>();
    fill->fillParent = true;
    fill->type = ui::Image::Type::Filled;
    fill->sprite = art.barFill;
    fill->fillAmount = 0;
    LoadingScreen* screen = w->addComponent<LoadingScreen>();
    // The screen gets its bar while the window is still inactive, so the pointer is set before the
    // window can be shown.
    screen->bar = fill;
    return w;
}

// Builds the window on its own first and then hangs it under `root`, which makes it the newest
// child there. It is still inactive on return.
GameObject* loadingWindow(GameObject* root, const MenuArt& art) {
    GameObject* w = loadingWindow(art);
    w->transform().setParent(&root->transform(), false);
    return w;
}

} // namespace nc::content::menu
