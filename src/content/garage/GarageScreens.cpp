/*
 * Builds the showroom and the pre-race shop as trees of UI objects and wires them to their
 * ShowRoom and Buy components. A builder makes the component first, because the click callbacks
 * capture its pointer and pass it an action name through OnClick. Small helpers then create cards,
 * rows and badges; the widgets the component needs later go into its fields or are appended to its
 * lists, where the order of calls becomes the index. finish() adds what both screens share.
 */
#include "content/garage/GarageScreens.h"

#include "content/cars/CarPrefabs.h"
#include "content/garage/BoostTag.h"
#include "content/garage/GarageArt.h"
#include "content/garage/ShowroomStage.h"
#include "content/ui/MenuArt.h"
#include "content/ui/MenuWidgets.h"
#include "content/ui/Translation.h"
#include "data/UserProfile.h"
#include "engine/core/GameObject.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Ui.h"
#include "garage/Buy.h"
#include "garage/ShowRoom.h"
#include "race/GameData.h"

#include <functional>
#include <memory>
#include <string>

namespace nc::content {

namespace {

using namespace menu;
using P = MenuPalette;
using L = MenuLayout;
using Click = std::function<void(const std::string&)>;

constexpr Color CLEAR{0, 0, 0, 0};

// Half the height as corner radius rounds the ends fully. The chip takes no pointer hits, and the
// panel is returned so callers can hang icon and text on it.
ui::Panel* chip(GameObject* parent, const std::string& name, const Rect2D& rect, const Color& edge) {
    ui::Panel* p = child(parent, name)->addComponent<ui::Panel>();
    p->rect = rect;
    p->color = P::CHIP;
    p->cornerRadius = rect.height / 2;
    p->borderColor = edge;
    p->borderWidth = 1.5f;
    p->raycastTarget = false;
    return p;
}

// Back, title, free coins and the wallet along the top.
Wallet header(GameObject* root, const MenuArt& art, const std::string& caption, const Click& click) {
    return menu::header(root, art, caption, press(click, "BACK"), press(click, "FREE_COINS")).wallet;
}

// ---- pop-ups, shared by both screens ----

struct Popups {
    GameObject* outOfCash = nullptr;
    GameObject* freeCash = nullptr;
    GameObject* alert = nullptr;
    ui::Text* alertTitle = nullptr;
    ui::Text* alertMessage = nullptr;
};

constexpr Rect2D POPUP_CARD{210, 112, 380, 256};
constexpr float POPUP_BUTTON_W = 158;

GameObject* popupWindow(GameObject* root, const std::string& name) {
    GameObject* w = window(name);
    w->transform().setParent(&root->transform(), false);
    return w;
}

// Without a caption the row is a lone CLOSE button at x = 111; with one, the action button stands
// at 24 and CLOSE at 198. The callback keeps the bare action pointer and turns it into a string on
// the click, so pass string literals, and no null action together with a caption.
void popupButtons(GameObject* card, const MenuArt& art, const Click& click, const char* caption,
                  const char* action) {
    const float y = POPUP_CARD.height - L::BIG_BUTTON_HEIGHT - 18;
    if (caption) {
        bigButton(card, caption, Rect2D{24, y, POPUP_BUTTON_W, L::BIG_BUTTON_HEIGHT}, caption, art.primary,
                  [click, action] { click(action); });
        bigButton(card, "Close",
                  Rect2D{POPUP_CARD.width - 24 - POPUP_BUTTON_W, y, POPUP_BUTTON_W, L::BIG_BUTTON_HEIGHT},
                  "CLOSE", art.secondary, [click] { click("CLOSE"); });
    } else {
        bigButton(card, "Close",
                  Rect2D{(POPUP_CARD.width - POPUP_BUTTON_W) / 2, y, POPUP_BUTTON_W, L::BIG_BUTTON_HEIGHT},
                  "CLOSE", art.secondary, [click] { click("CLOSE"); });
    }
}

Popups popups(GameObject* root, const MenuArt& art, const Click& click) {
    Popups p;
    p.outOfCash = popupWindow(root, "OutOfCashWindow");
    GameObject* c = card(p.outOfCash, "Card", POPUP_CARD)->gameObject();
    text(c, "Title", Rect2D{20, 18, POPUP_CARD.width - 40, 40}, "NOT ENOUGH COINS", 26, P::RED,
         ui::TextAnchor::MiddleCenter, true);
    image(c, "Coin", Rect2D{POPUP_CARD.width / 2 - 24, 70, 48, 48}, art.coin)->preserveAspect = true;
    text(c, "Message", Rect2D{20, 126, POPUP_CARD.width - 40, 36}, "Watch a video for free coins", 17,
         P::MUTED);
    popupButtons(c, art, click, "FREE COINS", "FREE_COINS");

    p.freeCash = popupWindow(root, "FreeCashWindow");
    c = card(p.freeCash, "Card", POPUP_CARD)->gameObject();
    text(c, "Title", Rect2D{20, 18, POPUP_CARD.width - 40, 40}, "FREE COINS", 26, P::TEXT,
         ui::TextAnchor::MiddleCenter, true);
    image(c, "Coin", Rect2D{POPUP_CARD.width / 2 - 88, 70, 48, 48}, art.coin)->preserveAspect = true;
    // The figure is fixed text, not read from a game value, so it has to be edited by hand if the
    // reward changes.
    text(c, "Amount", Rect2D{POPUP_CARD.width / 2 - 34, 70, 140, 48}, "+10000", 30, P::GOLD,
         ui::TextAnchor::MiddleLeft, true);
    text(c, "Message", Rect2D{20, 126, POPUP_CARD.width - 40, 36}, "Watch a video for free coins", 17,
         P::MUTED);
    popupButtons(c, art, click, "WATCH", "WATCH");

    p.alert = popupWindow(root, "AlertWindow");
    c = card(p.alert, "Card", POPUP_CARD)->gameObject();
    p.alertTitle = text(c, "AlertTitle", Rect2D{20, 22, POPUP_CARD.width - 40, 44}, "", 28, P::TEXT,
                        ui::TextAnchor::MiddleCenter, true);
    // The message may colour its amount.
    ui::RichText* message = child(c, "AlertMessage")->addComponent<ui::RichText>();
    // text() yields a plain Text, so this one is set up by hand. The screen still receives it as a
    // Text pointer and can write the message without knowing it is rich text.
    message->rect = Rect2D{20, 84, POPUP_CARD.width - 40, 70};
    message->fontSize = 18;
    message->color = P::TEXT;
    message->shadowColor = Color{0, 0, 0, 0.45f};
    message->shadowOffset = Vec2(0, 1.5f);
    p.alertMessage = message;
    popupButtons(c, art, click, nullptr, nullptr);
    return p;
}

// What both screens end with: the music, the pop-ups, the loading window
// and the translator.
template <class Screen>
void finish(Screen* screen, GameObject* root, const MenuArt& art, const Click& click) {
    // A template because the two screens are filled through equal member names; a further screen
    // needs the same fields. Builders call it at the end, when their own widgets are in place, and
    // the translator comes last, so the pop-up and loading windows exist by then.
    screen->audioSource = music(root);
    Popups p = popups(root, art, click);
    screen->OutOfCashWindow = p.outOfCash;
    screen->FreeCashWindow = p.freeCash;
    screen->AlertWindow = p.alert;
    screen->AlertTitle = p.alertTitle;
    screen->AlertMessage = p.alertMessage;
    screen->LoadingWindow = loadingWindow(root, art);
    placeTranslator(root);
}

// ---- showroom ----

constexpr Rect2D UPGRADE_CARD{12, 70, 236, 400};
constexpr Rect2D PAINT_CARD{636, 70, 152, 328};
constexpr Rect2D COUNTER{636, 410, 152, 56};
// The cards end at x = 248 and start at 636, so the stage column from 256 to 628 keeps 8 units
// clear on both sides.
constexpr float STAGE_X = 256, STAGE_W = 372; // the view between the two cards
constexpr float ROW_Y0 = 54, ROW_STEP = 86;

// The bar comes as a reference to the pointer, so the row can store its image straight in a named
// field of the screen. Level text and plus button are appended to lists instead: their index is
// the order of calls, not the row argument, which just sets the vertical place.
void upgradeRow(ShowRoom* screen, GameObject* cardObject, int row, const char* caption, const char* action,
                ui::Image*& bar, const MenuArt& art, const GarageArt& garageArt) {
    float y = ROW_Y0 + static_cast<float>(row) * ROW_STEP;
    ui::Panel* back = child(cardObject, std::string("Row") + caption)->addComponent<ui::Panel>();
    back->rect = Rect2D{8, y, UPGRADE_CARD.width - 16, 76};
    back->color = P::ROW;
    back->cornerRadius = 12;
    back->raycastTarget = false;
    GameObject* o = back->gameObject();
    text(o, "Caption", Rect2D{10, 8, 144, 24}, caption, 15, P::TEXT, ui::TextAnchor::MiddleLeft);
    screen->levelTexts.push_back(
        text(o, "Level", Rect2D{118, 38, 36, 24}, "0/5", 15, P::ACCENT, ui::TextAnchor::MiddleRight, true));
    image(o, "Track", Rect2D{10, 42, GarageArt::BAR_W, GarageArt::BAR_H}, garageArt.segmentTrack);
    // Same rectangle as the track, so lit cells cover dark ones. At 0 nothing is lit; level 2 of
    // 5, given as 0.4, shows two cells.
    bar = image(o, "Fill", Rect2D{10, 42, GarageArt::BAR_W, GarageArt::BAR_H}, garageArt.segmentFill);
    bar->type = ui::Image::Type::Filled;
    bar->fillAmount = 0;
    ui::Button* plus = bigButton(o, std::string("Add") + caption, Rect2D{back->rect.width - 62, 14, 54, 48},
                                 "+", art.primary, [screen, action] { screen->OnClick(action); });
    plus->label->fontSize = 32;
    screen->upgradeButtons.push_back(plus);
}

// Makes one swatch for each entry in the screen's colours, so that list must be filled first; an
// empty list gives a card with just its caption.
void paintCard(ShowRoom* screen, GameObject* root, const GarageArt& garageArt) {
    GameObject* c = card(root, "Paint", PAINT_CARD)->gameObject();
    text(c, "Caption", Rect2D{0, 8, PAINT_CARD.width, 30}, "PAINT", 20, P::TEXT, ui::TextAnchor::MiddleCenter,
         true);
    constexpr float S = GarageArt::SWATCH, X0 = 22, DX = 64, Y0 = 46, DY = 55;
    for (int colour = 0; colour < static_cast<int>(screen->colors.size()); ++colour) {
        // Two columns, filled row by row: colour 5 lands in column 1, row 2, at x = 86 and y =
        // 156. Ten colours end at y = 310 in the 328-unit card.
        Rect2D at{X0 + static_cast<float>(colour % 2) * DX, Y0 + static_cast<float>(colour / 2) * DY, S, S};
        GameObject* o = child(c, "Color" + std::to_string(colour));
        ui::Image* rim = o->addComponent<ui::Image>();
        rim->rect = at;
        rim->sprite = garageArt.swatchRim;
        ui::Button* b = o->addComponent<ui::Button>();
        // The button tints just the rim, as the paint is a child image of its own; hovering or
        // pressing leaves the shown car colour unchanged.
        b->targetGraphic = rim;
        b->normal = ui::ButtonLook{garageArt.swatchRim, {1, 1, 1, 1}, P::TEXT};
        b->highlighted = ui::ButtonLook{garageArt.swatchRim, P::ACCENT, P::TEXT};
        b->pressed = ui::ButtonLook{garageArt.swatchRim, {0.05f, 0.5f, 0.65f, 1}, P::TEXT};
        b->pressedOffset = Vec2(0, 1);
        b->onClick = [screen, colour] { screen->SetCarColor(colour); };
        image(o, "Paint", Rect2D{0, 0, S, S}, garageArt.swatch,
              screen->colors[static_cast<std::size_t>(colour)]);
        constexpr float M = GarageArt::MARKER;
        // The marker is 10 units larger than the swatch, so it starts at -5 and stands out evenly
        // on the four sides. It begins hidden, and its place in colorTab equals the colour number.
        ui::Image* marker = image(o, "Marker", Rect2D{(S - M) / 2, (S - M) / 2, M, M}, garageArt.marker);
        marker->gameObject()->setActive(false);
        screen->colorTab.push_back(marker);
    }
}

ui::Button* arrow(GameObject* root, const char* name, float x, const std::shared_ptr<ui::Sprite>& sprite,
                  std::function<void()> onClick) {
    GameObject* o = child(root, name);
    ui::Image* body = o->addComponent<ui::Image>();
    body->rect = Rect2D{x, 206, GarageArt::ARROW, GarageArt::ARROW};
    body->sprite = sprite;
    ui::Button* b = o->addComponent<ui::Button>();
    b->targetGraphic = body;
    b->normal = ui::ButtonLook{sprite, {1, 1, 1, 1}, P::TEXT};
    b->highlighted = ui::ButtonLook{sprite, {0.8f, 0.97f, 1, 1}, P::TEXT};
    b->pressed = ui::ButtonLook{sprite, {0.55f, 0.85f, 1, 1}, P::TEXT};
    b->onClick = std::move(onClick);
    return b;
}

GameObject* badge(GameObject* root, const char* name, const char* caption, const Color& color,
                  const std::shared_ptr<ui::Sprite>& icon) {
    constexpr float W = 132, H = 30;
    // The lock and owned badges are made at the same spot, x = 376 and y = 108, so showing both at
    // once would stack them.
    ui::Panel* p = chip(root, name, Rect2D{STAGE_X + (STAGE_W - W) / 2, 108, W, H}, color);
    float textX = 12;
    if (icon) {
        image(p->gameObject(), "Icon", Rect2D{10, 3, 24, 24}, icon)->preserveAspect = true;
        textX = 34;
    }
    text(p->gameObject(), "Caption", Rect2D{textX, 0, W - textX - 12, H}, caption, 15, color,
         ui::TextAnchor::MiddleCenter, true);
    return p->gameObject();
}

// The race palette, with black lifted a touch: a pure black body under the
// studio lights would show as a flat silhouette.
Color showroomColor(int colorId) {
    Color c = GameData::GetCarColor(colorId);
    // The sum catches pure black and what is next to it; a dark colour with one channel at 0.02
    // goes through unchanged.
    if (c.r + c.g + c.b < 0.01f) c = Color{0.075f, 0.08f, 0.09f, 1};
    return c;
}

// ---- pre-race shop ----

constexpr Rect2D MISSION_CARD{12, 70, 372, 400};
constexpr Rect2D BOOST_CARD{396, 70, 392, 316};
constexpr Rect2D START_BUTTON{396, 400, 392, 62};
constexpr float BOOST_ROW_Y0 = 46, BOOST_ROW_STEP = 88;

// The list is indexed by map number, so its order has to follow GameData's numbering and it needs
// a name for each map up to MAP_COUNT. Other numbers get New York, the same fallback as the
// postcard.
const char* mapCaption(int map) {
    static const char* names[] = {"TOKYO", "HANOI", "NEW YORK", "NEVADA", "CHINA", "PARIS"};
    return map >= 0 && map < GameData::MAP_COUNT ? names[map] : names[GameData::NEWYORK];
}

// Both point into the same widget: the price is the button's own label, which is also the text
// BoostTag moves.
struct BoostRow {
    ui::Button* button;
    ui::Text* price;
};

BoostRow boostRow(Buy* screen, GameObject* cardObject, int row, const char* caption, const char* description,
                  const char* action, const std::shared_ptr<ui::Sprite>& icon, const MenuArt& art) {
    float y = BOOST_ROW_Y0 + static_cast<float>(row) * BOOST_ROW_STEP;
    ui::Panel* back =
        child(cardObject, std::string("Boost") + std::to_string(row))->addComponent<ui::Panel>();
    back->rect = Rect2D{10, y, BOOST_CARD.width - 20, 78};
    back->color = P::ROW;
    back->cornerRadius = 12;
    back->raycastTarget = false;
    GameObject* o = back->gameObject();
    image(o, "Icon", Rect2D{10, 11, GarageArt::ICON, GarageArt::ICON}, icon);
    text(o, "Name", Rect2D{76, 12, 150, 26}, caption, 18, P::TEXT, ui::TextAnchor::MiddleLeft, true);
    ui::Text* about = text(o, "Description", Rect2D{76, 40, 150, 24}, description, 12, P::MUTED,
                           ui::TextAnchor::MiddleLeft);
    about->shadowColor = CLEAR;

    constexpr float BW = 120, BH = 52;
    ui::Button* b = bigButton(o, "Buy", Rect2D{back->rect.width - BW - 12, (78 - BH) / 2, BW, BH}, "",
                              art.primary, [screen, action] { screen->OnClick(action); });
    b->label->fontSize = 20;
    b->label->italic = true;
    // The label has to give up filling the button, or the rectangles BoostTag sets would have no
    // effect.
    b->label->fillParent = false;
    GameObject* coin = child(b->gameObject(), "Coin");
    ui::Image* coinImage = coin->addComponent<ui::Image>();
    coinImage->rect = Rect2D{12, (BH - 26) / 2, 26, 26};
    coinImage->sprite = art.coin;
    coinImage->raycastTarget = false;
    // Sits on the button, not on the coin, since the coin is the object it switches off.
    BoostTag* tag = b->gameObject()->addComponent<BoostTag>();
    tag->button = b;
    tag->coin = coin;
    tag->label = b->label;
    // The coin covers x = 12 to 38, so the price takes 40 to 112; alone, the text gets 6 to 114,
    // which is centred on the 120-unit button.
    tag->besideCoin = Rect2D{40, 0, BW - 48, BH};
    tag->alone = Rect2D{6, 0, BW - 12, BH};
    b->label->rect = tag->besideCoin;
    return BoostRow{b, b->label};
}

// Returns an empty text for the screen to fill. The defaults give a full-width line of 344; the 58
// taken off the text's width are 46 for the icon before it and 12 after it.
ui::Text* briefLine(GameObject* cardObject, const char* name, float y,
                    const std::shared_ptr<ui::Sprite>& icon, float x = 14,
                    float w = MISSION_CARD.width - 28) {
    ui::Panel* p = chip(cardObject, name, Rect2D{x, y, w, 46}, Color{1, 1, 1, 0.1f});
    image(p->gameObject(), "Icon", Rect2D{11, 9, 28, 28}, icon);
    return text(p->gameObject(), "Text", Rect2D{46, 0, w - 58, 46}, "", 18, P::TEXT,
                ui::TextAnchor::MiddleLeft);
}

} // namespace

ShowRoom* buildShowroomScreen() {
    MenuArt art = MenuArt::make();
    GarageArt garageArt = GarageArt::make();
    ShowroomStage stage = buildShowroomStage(UserProfile::CAR_COUNT);
    // The component sits on the stage's platform and not on the canvas, so the stage has to exist
    // first.
    ShowRoom* screen = stage.platform->addComponent<ShowRoom>();
    screen->cars = stage.cars;
    // The two lists are filled together: index n is car n's paint material and also colour n, so
    // the palette offered has as many colours as there are cars.
    for (int car = 0; car < UserProfile::CAR_COUNT; ++car) {
        screen->colorMaterial.push_back(carPaintMaterial(car));
        screen->colors.push_back(showroomColor(car));
    }
    screen->localise = shownInDisplayLanguage;

    // No backdrop: the stage shows through.
    GameObject* root = GameObject::create("Canvas");
    // Captures the raw pointer, so the callbacks can be used for as long as the component exists.
    Click click = [screen](const std::string& action) { screen->OnClick(action); };
    Wallet w = header(root, art, "SHOWROOM", click);
    screen->m_TxtCash = w.cash;
    screen->m_TxtStar = w.star;

    GameObject* upgrades = card(root, "Upgrades", UPGRADE_CARD)->gameObject();
    text(upgrades, "Caption", Rect2D{16, 10, 100, 34}, "UPGRADE", 20, P::TEXT, ui::TextAnchor::MiddleLeft,
         true);
    ui::Panel* price = chip(upgrades, "UpgradePrice", Rect2D{122, 12, 102, 30}, Color{1, 0.8f, 0.2f, 0.5f});
    image(price->gameObject(), "Coin", Rect2D{6, 4, 22, 22}, art.coin)->preserveAspect = true;
    screen->m_TxtUpgradePrice = text(price->gameObject(), "Price", Rect2D{32, 0, 62, 30}, "1000", 17, P::GOLD,
                                     ui::TextAnchor::MiddleLeft, true);
    // The order of these four calls fixes the indexes in levelTexts and upgradeButtons: 0
    // acceleration, 1 speed, 2 handling, 3 nitro.
    upgradeRow(screen, upgrades, 0, "ACCELERATION", "ADD_ACCELERATION", screen->AccBar, art, garageArt);
    upgradeRow(screen, upgrades, 1, "SPEED", "ADD_SPEED", screen->SpeedBar, art, garageArt);
    upgradeRow(screen, upgrades, 2, "HANDLING", "ADD_HANDLING", screen->HandBar, art, garageArt);
    upgradeRow(screen, upgrades, 3, "NITRO", "ADD_NITRO", screen->NitroBar, art, garageArt);

    paintCard(screen, root, garageArt);
    ui::Panel* counter = chip(root, "Counter", COUNTER, Color{1, 1, 1, 0.12f});
    screen->carNumber = text(counter->gameObject(), "Number", Rect2D{0, 0, COUNTER.width, COUNTER.height},
                             "1/10", 24, P::TEXT, ui::TextAnchor::MiddleCenter, true);

    screen->m_TxtName = text(root, "CarName", Rect2D{STAGE_X, 64, STAGE_W, 42}, "", 30, P::TEXT,
                             ui::TextAnchor::MiddleCenter, true);
    screen->lockBadge = badge(root, "LockBadge", "LOCKED", P::GOLD, garageArt.lock);
    screen->ownedBadge = badge(root, "OwnedBadge", "OWNED", P::ACCENT, nullptr);
    arrow(root, "PrevCar", STAGE_X + 6, garageArt.arrowLeft, [screen] { screen->PrevCar(); });
    arrow(root, "NextCar", STAGE_X + STAGE_W - 6 - GarageArt::ARROW, garageArt.arrowRight,
          [screen] { screen->NextCar(); });

    constexpr float BOX_W = 356, BOX_H = 64;
    ui::Panel* box = child(root, "PriceBox")->addComponent<ui::Panel>();
    box->rect = Rect2D{STAGE_X + (STAGE_W - BOX_W) / 2, 402, BOX_W, BOX_H};
    box->color = P::CARD;
    box->cornerRadius = L::CARD_RADIUS;
    box->borderColor = Color{1, 0.8f, 0.2f, 0.6f};
    box->borderWidth = 2;
    box->shadowColor = P::SHADOW;
    image(box->gameObject(), "Coin", Rect2D{16, 16, 32, 32}, art.coin)->preserveAspect = true;
    screen->m_TxtCarPrice = text(box->gameObject(), "Price", Rect2D{56, 0, 150, BOX_H}, "", 28, P::GOLD,
                                 ui::TextAnchor::MiddleLeft, true);
    bigButton(box->gameObject(), "Buy", Rect2D{BOX_W - 150, 4, 144, L::BIG_BUTTON_HEIGHT}, "BUY", art.primary,
              [screen] { screen->OnClick("BUY"); });
    // The BUY button hangs in the box, so hiding the box takes price and button away together.
    // PLAY lies over the same area, its top at y = 406 and the box's at 402, so the screen is
    // given both and can show the one that fits.
    screen->PriceBox = box->gameObject();
    screen->BtnStart =
        bigButton(root, "BtnStart", Rect2D{STAGE_X + (STAGE_W - 240) / 2, 406, 240, L::BIG_BUTTON_HEIGHT},
                  "PLAY", art.primary, [screen] { screen->OnClick("PLAY"); });
    screen->BtnStart->label->fontSize = 26;

    finish(screen, root, art, click);
    return screen;
}

Buy* buildBuyScreen() {
    MenuArt art = MenuArt::make();
    GarageArt garageArt = GarageArt::make();
    GameObject* root = canvas(garageArt.backdrop);
    Buy* screen = root->addComponent<Buy>();
    screen->localise = shownInDisplayLanguage;
    Click click = [screen](const std::string& action) { screen->OnClick(action); };
    Wallet w = header(root, art, "MISSION", click);
    screen->m_TxtCash = w.cash;
    screen->m_TxtStar = w.star;

    // The six postcards are painted while the screen is built, although a race uses one map; the
    // screen has them ready in its fields.
    screen->tokyo = GarageArt::mapPicture(GameData::TOKYO);
    screen->hanoi = GarageArt::mapPicture(GameData::HANOI);
    screen->newyork = GarageArt::mapPicture(GameData::NEWYORK);
    screen->nevada = GarageArt::mapPicture(GameData::NEVADA);
    screen->china = GarageArt::mapPicture(GameData::CHINA);
    screen->france = GarageArt::mapPicture(GameData::PARIS);

    GameObject* mission = card(root, "Mission", MISSION_CARD)->gameObject();
    ui::Panel* frame = child(mission, "Picture")->addComponent<ui::Panel>();
    frame->rect = Rect2D{12, 12, GarageArt::MAP_W, GarageArt::MAP_H};
    frame->color = Color{0, 0, 0, 1};
    frame->cornerRadius = 12;
    // Clipping cuts the square-cornered picture to the frame's rounded corners. The map image
    // fills the frame, so its own empty rectangle does not matter.
    frame->clipChildren = true;
    frame->raycastTarget = false;
    screen->image = image(frame->gameObject(), "Map", Rect2D{}, nullptr);
    screen->image->fillParent = true;
    // The builder runs once the race is chosen, so the caption can be fixed here.
    text(frame->gameObject(), "MapName", Rect2D{14, GarageArt::MAP_H - 40, 220, 34},
         mapCaption(GameData::selectedMap), 24, P::TEXT, ui::TextAnchor::MiddleLeft, true);
    ui::Panel* tag = chip(frame->gameObject(), "Race",
                          Rect2D{GarageArt::MAP_W - 132, GarageArt::MAP_H - 40, 120, 30}, P::CARD_EDGE);
    // A negative level stands for a quick race. Other levels count from 0 and are shown from 1, so
    // level 0 reads 1.
    if (GameData::level < 0) {
        text(tag->gameObject(), "Caption", Rect2D{8, 0, 104, 30}, "QUICK RACE", 15, P::ACCENT,
             ui::TextAnchor::MiddleCenter, true);
    } else {
        // Caption and number apart, so the caption is translated.
        text(tag->gameObject(), "Caption", Rect2D{10, 0, 66, 30}, "LEVEL", 15, P::ACCENT,
             ui::TextAnchor::MiddleRight, true);
        text(tag->gameObject(), "Number", Rect2D{80, 0, 32, 30}, std::to_string(GameData::level + 1), 15,
             P::ACCENT, ui::TextAnchor::MiddleLeft, true);
    }

    float y = 12 + GarageArt::MAP_H + 14;
    screen->m_TxtGoal = briefLine(mission, "Goal", y, garageArt.flag);
    // Two half lines share the row: 14 + 166 = 180, a gap of 12, then 192 + 166 = 358, the same
    // right edge as the full line above. With y = 256 they start at 314 and end at 360.
    screen->m_TxtLap_Time = briefLine(mission, "LapTime", y + 58, garageArt.clock, 14, 166);
    screen->m_TxtOpponent = briefLine(mission, "Opponents", y + 58, garageArt.rivals, 192, 166);

    GameObject* boosts = card(root, "Boosts", BOOST_CARD)->gameObject();
    text(boosts, "Caption", Rect2D{16, 8, 200, 34}, "SHOP", 20, P::TEXT, ui::TextAnchor::MiddleLeft, true);
    // The row number sets place and object name, and the returned widgets go into named fields, so
    // unlike the upgrade rows the order of calls does not become an index.
    BoostRow first = boostRow(screen, boosts, 0, "1ST POSITION", "Start at the front of the grid",
                              "BUY_1ST_POS", garageArt.firstPlace, art);
    BoostRow nitro = boostRow(screen, boosts, 1, "FULL NITRO", "Start with a full nitro bar",
                              "BUY_FULL_NITRO", garageArt.fullNitro, art);
    BoostRow x2 = boostRow(screen, boosts, 2, "2X REWARD", "Double the race reward", "BUY_2X_REWARD",
                           garageArt.doubleReward, art);
    screen->btnFirstPos = first.button;
    screen->m_Txt1stPosPrice = first.price;
    screen->btnFullNitro = nitro.button;
    screen->m_TxtNitroPrice = nitro.price;
    screen->btnX2 = x2.button;
    screen->m_Txt2XPrice = x2.price;

    ui::Button* start = bigButton(root, "Play", START_BUTTON, "START RACE", art.primary,
                                  [screen] { screen->OnClick("PLAY"); });
    start->label->fontSize = 28;
    start->label->italic = true;

    finish(screen, root, art, click);
    return screen;
}

} // namespace nc::content
