/*
 * Builds the four front-end screens in code: a builder makes a root canvas, adds the screen's
 * script to it, hangs pictures, texts and buttons below, and returns the script. Data runs from
 * the level table and the shared art into widgets, and pointers to the widgets that change later
 * are stored in the script's fields. Control comes back as action strings, which buttons pass to
 * OnClick of the screen or of a single carousel panel. The two carousels share their top bar,
 * panel frame, reward rows, motion and arrows. Windows are made before the panels that point at
 * them, and sorting orders lift them above the rest.
 */
#include "content/ui/FrontendScreens.h"

#include "content/ui/FrontendArt.h"
#include "content/ui/MenuArt.h"
#include "content/ui/MenuWidgets.h"
#include "content/ui/Translation.h"
#include "engine/core/GameObject.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Ui.h"
#include "frontend/CareerMod.h"
#include "frontend/MainMenu.h"
#include "frontend/MapCM.h"
#include "frontend/MapQR.h"
#include "frontend/MapRecordLabel.h"
#include "frontend/QuickRace.h"
#include "frontend/SplashScript.h"
#include "race/CareerLevels.h"

#include <functional>
#include <string>

namespace nc::content {

namespace {

using namespace menu;
using P = MenuPalette;
using L = MenuLayout;
using FA = FrontendArt;

// ---- shared pieces ----

// The screen's root, the object the translator works from: the city backdrop.
GameObject* canvas() {
    // The qualifier is needed: inside this namespace the function's own name hides the one from
    // menu, so a plain call with an argument would not compile.
    return menu::canvas(FA::get().background);
}

// The game's name, its first word in the accent colour. One text, so that the
// translator takes the name whole; the phrase table holds the same markup.
constexpr const char* BRAND = "<color=#1AD9FF>NITRO</color> CIRCUIT";

// The colour set here applies to the part of the name outside the markup; the first word carries
// its own. Size and anchor come from the caller, since the splash centres the name at 58 and the
// main menu sets it left at 34.
ui::RichText* brand(GameObject* parent, const Rect2D& rect, float size, ui::TextAnchor anchor) {
    ui::RichText* t = child(parent, "Brand")->addComponent<ui::RichText>();
    t->rect = rect;
    t->text = BRAND;
    t->fontSize = size;
    t->color = P::TEXT;
    t->alignment = anchor;
    t->italic = true;
    t->shadowColor = Color{0, 0, 0, 0.45f};
    t->shadowOffset = Vec2(0, 1.5f);
    return t;
}

// A big button with an icon before its caption.
ui::Button* iconButton(GameObject* parent, const std::string& name, const Rect2D& rect,
                       const std::string& caption, const ButtonSkin& skin,
                       const std::shared_ptr<ui::Sprite>& icon, float iconSize,
                       std::function<void()> onClick) {
    // The button is built with its caption filling it, then rearranged: the icon takes a square at
    // the left and the label is narrowed to what remains. An empty caption gives an icon-only
    // button instead.
    ui::Button* b = bigButton(parent, name, rect, caption, skin, std::move(onClick));
    GameObject* o = b->gameObject();
    // The same margin above and below the icon. In an 84 high button with a 40 icon it is 22.
    float pad = (rect.height - iconSize) / 2;
    if (caption.empty()) {
        // Half the extra width is added to the margin, which centres the icon across the button
        // too. For 52 by 48 with a 30 icon: 9 + 2 = 11 on the left, and 52 - 11 - 30 = 11 on the
        // right.
        image(o, "Icon", Rect2D{pad + (rect.width - rect.height) / 2, pad, iconSize, iconSize}, icon)
            ->preserveAspect = true;
        // The label object still exists, only inactive, so b->label stays a valid pointer for
        // callers.
        b->label->gameObject()->setActive(false);
        return b;
    }
    image(o, "Icon", Rect2D{pad + 4, pad, iconSize, iconSize}, icon)->preserveAspect = true;
    // Without this the label would go on filling the whole button and the rectangle below would
    // not place it. For the 300 by 84 play button with a 40 icon, the label starts at 70 and is
    // 220 wide, leaving 10 at the right edge.
    b->label->fillParent = false;
    float x = pad + iconSize + 8;
    b->label->rect = Rect2D{x, 0, rect.width - x - 10, rect.height};
    return b;
}

// The carousels' top bar: back, the title, settings, achievements, showroom,
// free coins, and the wallet.
Wallet topBar(GameObject* root, const MenuArt& art, const std::string& title,
              const std::function<void(const std::string&)>& onClick) {
    // The icon buttons have no caption, so the action string is the one thing that tells them
    // apart to OnClick. It is a key and not shown text: its spelling has to agree with what the
    // screen's script compares against. It also forms the object's name, as in TopSHOP.
    const FA& fa = FA::get();
    bigButton(root, "Back", Rect2D{12, 10, 104, 48}, "BACK", art.secondary, press(onClick, "BACK"));
    text(root, "Title", Rect2D{128, 8, 176, 52}, title, 26, P::TEXT, ui::TextAnchor::MiddleLeft, true);
    // Four buttons, 52 wide and 60 apart, stand at 312, 372, 432 and 492, so the row ends at 544.
    // The title before it ends at 304.
    float x = 312;
    const std::pair<const char*, std::shared_ptr<ui::Sprite>> icons[] = {
        {"SETTING", fa.gear}, {"ACHIVEMENTS", fa.trophy}, {"SHOP", fa.car}, {"ADDCOIN", art.coin}};
    for (const auto& [action, icon] : icons) {
        iconButton(root, std::string("Top") + action, Rect2D{x, 10, 52, 48}, "", art.secondary, icon, 30,
                   press(onClick, action));
        x += 60;
    }
    return wallet(root, art);
}

// ---- carousel panels ----

constexpr float PANEL_W = 256, PANEL_H = 330, PANEL_Y = 72;
// The three slots exactly fill the 800 wide canvas: the left panel covers 0 to 256, the centre one
// 272 to 528 and the right one 544 to 800. A wider panel or gap would push the side panels off the
// canvas.
constexpr float CENTRE_X = (800 - PANEL_W) / 2, SIDE_GAP = 16, SIDE_DROP = 14;
constexpr float LEFT_X = CENTRE_X - PANEL_W - SIDE_GAP, RIGHT_X = CENTRE_X + PANEL_W + SIDE_GAP;
constexpr float SIDE_SHADE = 0.55f;

// What panelFrame hands back to the panel builders. The shade stays null until panelMotion makes
// it; the stars are in order from left to right, one for each slot.
struct PanelParts {
    GameObject* root = nullptr;
    ui::Panel* shade = nullptr;
    std::vector<GameObject*> stars;
};

// A panel card with its city picture, the stars won, and an animator that
// moves it between the three slots.
PanelParts panelFrame(GameObject* parent, const std::string& name, GameData::MAP_NAME map,
                      const MenuArt& art) {
    // The frame is put in the centre slot, so all panels of a carousel start on top of each other
    // until their animators place them. The animator itself comes later, from panelMotion, once
    // the caller has added its own content.
    PanelParts parts;
    ui::Panel* p = card(parent, name, Rect2D{CENTRE_X, PANEL_Y, PANEL_W, PANEL_H});
    // The card's own surface takes no presses; the buttons placed on it do.
    p->raycastTarget = false;
    parts.root = p->gameObject();
    image(parts.root, "Map", Rect2D{12, 12, FA::THUMB_W, FA::THUMB_H}, FA::mapPicture(map));
    text(parts.root, "City", Rect2D{24, 98, 150, 30}, FA::cityName(map), 22, P::TEXT,
         ui::TextAnchor::MiddleLeft, true);
    // Three slots, lit by the stars the level holds.
    for (int i = 0; i < 3; ++i) {
        // Slots at 166, 190 and 214 end at 236, which is 8 inside the picture's right edge at 244.
        // A dark star is drawn first and the bright one over it at the same place, so switching
        // off the bright object leaves the empty slot visible.
        Rect2D r{166 + static_cast<float>(i) * 24, 102, 22, 22};
        image(parts.root, "StarSlot" + std::to_string(i), r, art.star, Color{0.05f, 0.06f, 0.1f, 0.7f});
        parts.stars.push_back(image(parts.root, "Star" + std::to_string(i), r, art.star)->gameObject());
    }
    return parts;
}

// Last child of a panel: the shade that dims it in a side slot.
void panelMotion(PanelParts& parts) {
    // Call this after everything else has been added to the panel: children added later would come
    // after the shade and not be dimmed by it. The shade starts fully transparent and the
    // animator, which holds it as its overlay, changes that.
    ui::Panel* shade = child(parts.root, "Shade")->addComponent<ui::Panel>();
    shade->fillParent = true;
    shade->cornerRadius = L::CARD_RADIUS;
    shade->color = Color{0.0f, 0.01f, 0.03f, 0};
    // The shade covers the whole card, buttons included, so it must let presses through to them.
    shade->raycastTarget = false;
    parts.shade = shade;
    ui::Animator* a = parts.root->addComponent<ui::Animator>();
    a->overlay = shade;
    // The keys 1, 2 and 3 are the left, centre and right slots. The side poses sit 14 lower than
    // the centre and use the dimming value; the centre pose has none. The offsets of -70 and 70
    // mirror each other, pointing outwards from the centre.
    a->states[1] = ui::AnimatorPose{Vec2(LEFT_X, PANEL_Y + SIDE_DROP), SIDE_SHADE, Vec2(-70, 0), 1};
    a->states[2] = ui::AnimatorPose{Vec2(CENTRE_X, PANEL_Y), 0, Vec2(0.0f), 2};
    a->states[3] = ui::AnimatorPose{Vec2(RIGHT_X, PANEL_Y + SIDE_DROP), SIDE_SHADE, Vec2(70, 0), 1};
}

// One row of the rewards list: a caption (or star count) and the coins.
ui::Text* rewardRow(GameObject* panel, int row, int stars, const std::string& caption, const MenuArt& art) {
    // Rows start at 168, 198 and 228, and the last ends at 254, just above the play button at 262.
    // A fourth row would run into that button.
    float y = 168 + static_cast<float>(row) * 30;
    ui::Panel* back = child(panel, "Reward" + std::to_string(row))->addComponent<ui::Panel>();
    back->rect = Rect2D{14, y, PANEL_W - 28, 26};
    back->color = P::ROW;
    back->cornerRadius = 8;
    back->raycastTarget = false;
    GameObject* o = back->gameObject();
    // A star count above zero wins and the caption is then ignored; with zero the caption is used.
    // Three stars reach from 8 to 64, clear of the value text that begins at 80.
    if (stars > 0) {
        for (int i = 0; i < stars; ++i)
            image(o, "Star" + std::to_string(i), Rect2D{8 + static_cast<float>(i) * 19, 4, 18, 18}, art.star);
    } else {
        text(o, "Place", Rect2D{10, 0, 80, 26}, caption, 15, P::MUTED, ui::TextAnchor::MiddleLeft);
    }
    image(o, "Coin", Rect2D{PANEL_W - 28 - 30, 4, 18, 18}, art.coin);
    // The value starts empty and is returned so that the panel's script can fill it in. It spans
    // 80 to 192 and is set to the right, which keeps the figure 6 before the coin at 198 however
    // many digits it has.
    return text(o, "Value", Rect2D{80, 0, PANEL_W - 28 - 116, 26}, "", 18, P::GOLD,
                ui::TextAnchor::MiddleRight, true);
}

// The carousel's arrows, over the gaps between the panels.
void arrows(GameObject* root, MapCarousel* carousel, const MenuArt& art) {
    const FA& fa = FA::get();
    // Centres the 60 high arrows on the panels: 72 + 165 - 30 = 207. The left arrow covers 194 to
    // 254 and the right one 546 to 606, each 2 inside the inner edge of its side panel.
    float y = PANEL_Y + PANEL_H / 2 - 30;
    // Over the inner edges of the side panels, which are dimmed and cannot be pressed.
    ui::Button* left = iconButton(root, "ArrowLeft", Rect2D{CENTRE_X - SIDE_GAP - 62, y, 60, 60}, "",
                                  art.primary, fa.arrowLeft, 30, [carousel] { carousel->SlideToLeft(); });
    // Both handlers hold the carousel as a plain pointer. The carousel is the script on the root
    // that these buttons hang from.
    ui::Button* right = iconButton(root, "ArrowRight", Rect2D{RIGHT_X + 2, y, 60, 60}, "", art.primary,
                                   fa.arrowRight, 30, [carousel] { carousel->SlideToRight(); });
    // Over the panels as they move.
    for (ui::Button* b : {left, right})
        b->gameObject()->getComponent<ui::Image>()->sortingOrder = 10;
}

// Normal mode leaves the switch and shares the final return with any value outside the
// enumeration, so a picture is returned in every case.
std::shared_ptr<ui::Sprite> modeIcon(GameData::GAME_MODE mode) {
    const FA& fa = FA::get();
    switch (mode) {
    case GameData::TIME_TRIAL:
        return fa.modeTimeTrial;
    case GameData::CHECK_POINT:
        return fa.modeCheckPoint;
    case GameData::NORMAL:
        break;
    }
    return fa.modeNormal;
}

// The laps, or the time limit (after the checkpoints needed): figures and
// units in texts of their own, so that the translator finds the units.
void limitsChip(GameObject* chip, const CareerLevel& row) {
    // Puts a number at the right of its field, so that it stays next to the unit that follows
    // whatever its length.
    auto figure = [chip](const char* name, float x, float w, int value) {
        text(chip, name, Rect2D{x, 0, w, 26}, std::to_string(value), 14, P::TEXT, ui::TextAnchor::MiddleRight,
             true);
    };
    auto unit = [chip](const char* name, float x, float w, const char* caption) {
        text(chip, name, Rect2D{x, 0, w, 26}, caption, 12, P::MUTED, ui::TextAnchor::MiddleLeft);
    };
    // Each layout has to fit a chip 104 wide. The checkpoint one is the tightest: icon 6 to 24,
    // count 24 to 36, seconds 38 to 66 and unit 68 to 102. The count's field is 12 wide, room for
    // about one digit at this size.
    switch (row.mode) {
    case GameData::NORMAL:
        figure("Laps", 8, 30, row.laps);
        unit("LapsUnit", 40, 58, row.laps == 1 ? "LAP" : " LAPS");
        return;
    case GameData::TIME_TRIAL:
        // The cast drops any fraction of a second, so 59.9 would read 59.
        figure("Time", 8, 36, static_cast<int>(row.duration));
        unit("TimeUnit", 46, 52, " SEC");
        return;
    case GameData::CHECK_POINT:
        image(chip, "Checkpoints", Rect2D{6, 4, 18, 18}, FA::get().modeCheckPoint)->preserveAspect = true;
        figure("Count", 24, 12, row.checkpoints);
        figure("Time", 38, 28, static_cast<int>(row.duration));
        unit("TimeUnit", 68, 34, " SEC");
        return;
    }
}

// Lays out one level and fills in its MapCM: the panel gets the windows it may open, the alert's
// message text, its stars, its mode label and its reward texts. The windows are shared by all
// levels, so they must exist before the first panel is built.
MapCM* careerPanel(GameObject* parent, int level, GameObject* loadingWindow, GameObject* alert,
                   ui::Text* alertText, const MenuArt& art) {
    const FA& fa = FA::get();
    const CareerLevel& row = CareerLevels::level(level);
    PanelParts parts =
        panelFrame(parent, "Level" + std::to_string(level), CareerLevels::panelMap(level), art);
    GameObject* o = parts.root;
    MapCM* panel = o->addComponent<MapCM>();
    panel->index = level;
    panel->LoadingWindow = loadingWindow;
    panel->AlertWindow = alert;
    panel->txtMessage = alertText;
    panel->stras = parts.stars;
    panel->localise = shownInDisplayLanguage;

    // The level number on a chip over the picture.
    ui::Panel* chip = child(o, "LevelChip")->addComponent<ui::Panel>();
    chip->rect = Rect2D{20, 20, 88, 26};
    chip->color = P::CHIP;
    chip->cornerRadius = 13;
    chip->raycastTarget = false;
    text(chip->gameObject(), "Caption", Rect2D{8, 0, 40, 26}, "LEVEL", 12, P::MUTED,
         ui::TextAnchor::MiddleLeft);
    // Levels count from 0 in the table and in index, but from 1 on screen: level 0 shows as 1.
    text(chip->gameObject(), "Number", Rect2D{50, 0, 30, 26}, std::to_string(level + 1), 17, P::ACCENT,
         ui::TextAnchor::MiddleRight, true);

    image(o, "ModeIcon", Rect2D{16, 136, 26, 26}, modeIcon(row.mode))->preserveAspect = true;
    panel->modeLabel =
        text(o, "Mode", Rect2D{48, 136, PANEL_W - 64, 26}, "", 17, P::ACCENT, ui::TextAnchor::MiddleLeft);
    // The laps or the time (and checkpoints) on a chip across from the level number.
    ui::Panel* limits = child(o, "LimitsChip")->addComponent<ui::Panel>();
    // The same inset as the level chip, from the other side: the picture ends at 244, less 8 and
    // the chip's 104 gives 132. The level chip ends at 108, so the two stay 24 apart.
    limits->rect = Rect2D{FA::THUMB_W + 12 - 8 - 104, 20, 104, 26};
    limits->color = P::CHIP;
    limits->cornerRadius = 13;
    limits->raycastTarget = false;
    limitsChip(limits->gameObject(), row);
    // The first row is the reward for three stars and the last for one, so txtP1 belongs to the
    // best result.
    panel->txtP1 = rewardRow(o, 0, 3, "", art);
    panel->txtP2 = rewardRow(o, 1, 2, "", art);
    panel->txtP3 = rewardRow(o, 2, 1, "", art);

    // Play and lock are given this same rectangle and lie on top of each other; the script holds
    // both objects as btnPlay and btnLock so that it can switch between them.
    Rect2D button{16, PANEL_H - 16 - 52, PANEL_W - 32, 52};
    panel->btnPlay = iconButton(o, "Play", button, "PLAY", art.primary, fa.play, 26, [panel] {
                         panel->OnClick("PLAY");
                     })->gameObject();
    ui::Button* lock = iconButton(o, "Lock", button, "LOCKED", art.secondary, fa.lock, 28,
                                  [panel] { panel->OnClick("LOCKED"); });
    // A locked level's picture is darkened, with the padlock over it; a
    // press on it explains the lock as the button does.
    ui::Panel* cover = child(lock->gameObject(), "Cover")->addComponent<ui::Panel>();
    // The cover is a child of the lock button, so it appears and disappears with it, but its
    // position is then relative to that button. The button stands at 16, 262, and the offsets -4
    // and -250 bring the cover back to 12, 12, exactly over the picture. Moving either the button
    // or the picture means checking these numbers.
    cover->rect = Rect2D{-4, -(button.y - 12), FA::THUMB_W, FA::THUMB_H};
    cover->color = Color{0.02f, 0.03f, 0.06f, 0.6f};
    cover->cornerRadius = 12;
    // The cover needs a button of its own because it lies outside the lock button's rectangle.
    // Unlike the chips it keeps its raycast target on.
    ui::Button* coverButton = cover->gameObject()->addComponent<ui::Button>();
    coverButton->onClick = [panel] { panel->OnClick("LOCKED"); };
    image(cover->gameObject(), "Padlock", Rect2D{FA::THUMB_W / 2 - 26, 22, 52, 52}, fa.lock);
    panel->btnLock = lock->gameObject();
    panelMotion(parts);
    return panel;
}

// The best result on the map in the chosen mode, across from the reward caption.
void quickRecordLine(GameObject* panel, int number) {
    text(panel, "RecordCaption", Rect2D{PANEL_W - 16 - 150, 136, 62, 26}, "BEST", 13, P::MUTED,
         ui::TextAnchor::MiddleRight);
    // The dash stands until the label has a record to show. Caption and value meet around the gap
    // from 152 to 156, one set right and the other left.
    MapRecordLabel* label = panel->addComponent<MapRecordLabel>();
    label->index = number;
    label->m_TextBest = text(panel, "Record", Rect2D{PANEL_W - 16 - 84, 136, 84, 26}, "-", 16, P::ACCENT,
                             ui::TextAnchor::MiddleLeft, true);
}

// The quick race version of a panel: places instead of star counts in the reward rows, a record
// line, and no lock, so the play button is there for every map.
MapQR* quickPanel(GameObject* parent, int number, GameObject* loadingWindow, const MenuArt& art) {
    const FA& fa = FA::get();
    PanelParts parts =
        panelFrame(parent, "Map" + std::to_string(number), CareerLevels::panelMap(number), art);
    GameObject* o = parts.root;
    MapQR* panel = o->addComponent<MapQR>();
    panel->index = number;
    panel->LoadingWindow = loadingWindow;
    panel->stras = parts.stars;
    text(o, "Caption", Rect2D{16, 136, PANEL_W - 32, 26}, "REWARD", 15, P::MUTED, ui::TextAnchor::MiddleLeft);
    quickRecordLine(o, number);
    // Zero stars makes rewardRow use the caption.
    panel->txtP1 = rewardRow(o, 0, 0, "1ST", art);
    panel->txtP2 = rewardRow(o, 1, 0, "2ND", art);
    panel->txtP3 = rewardRow(o, 2, 0, "3RD", art);
    Rect2D button{16, PANEL_H - 16 - 52, PANEL_W - 32, 52};
    iconButton(o, "Play", button, "PLAY", art.primary, fa.play, 26, [panel] { panel->OnClick("PLAY"); });
    panelMotion(parts);
    return panel;
}

// The lock message window: a card with the message and a close button.
GameObject* alertWindow(GameObject* root, CareerMod* screen, ui::Text** message, const MenuArt& art) {
    // The message pointer is written through, so it must not be null; the text starts empty and
    // the caller passes it on to the panels. The close button reports to the screen's script and
    // not to the panel that raised the alert.
    GameObject* w = window("AlertWindow");
    w->transform().setParent(&root->transform(), false);
    constexpr Rect2D CARD{150, 150, 500, 190};
    GameObject* c = card(w, "Card", CARD)->gameObject();
    text(c, "Title", Rect2D{0, 12, CARD.width, 36}, "NOTICE", 24, P::GOLD);
    *message = text(c, "Message", Rect2D{20, 54, CARD.width - 40, 54}, "", 18, P::TEXT);
    bigButton(c, "Close", Rect2D{CARD.width / 2 - 90, CARD.height - 20 - 52, 180, 52}, "CLOSE", art.primary,
              [screen] { screen->OnClick("CLOSE_ALERT"); });
    w->transform().setParent(&root->transform(), false);
    return w;
}

} // namespace

// ---- the screens ----

SplashScript* buildSplashScreen() {
    // The bar is two images: a sliced track and, filling it, a second one shown in proportion to
    // fillAmount. It starts at 0 and the script receives only the fill, which is the part that
    // moves. The 260 wide track at 270 is centred on 400, like the emblem above it.
    MenuArt art = MenuArt::make();
    const FA& fa = FA::get();
    GameObject* root = canvas();
    SplashScript* splash = root->addComponent<SplashScript>();
    image(root, "Emblem", Rect2D{340, 86, 120, 120}, fa.emblem);
    brand(root, Rect2D{100, 214, 600, 70}, 58, ui::TextAnchor::MiddleCenter);
    text(root, "Tagline", Rect2D{200, 282, 400, 28}, "CITY STREET RACING", 16, P::MUTED);
    ui::Image* track = image(root, "Bar", Rect2D{270, 392, 260, 12}, art.barTrack);
    track->type = ui::Image::Type::Sliced;
    ui::Image* fill = image(track->gameObject(), "Fill", Rect2D{}, art.barFill);
    fill->fillParent = true;
    fill->type = ui::Image::Type::Filled;
    fill->fillAmount = 0;
    splash->bar = fill;
    placeTranslator(root);
    return splash;
}

// Buttons here carry both an action and a caption because the two differ: SHOP is shown as
// SHOWROOM and ADDCOIN as FREE COINS. Captions can change freely, while actions are what OnClick
// receives.
MainMenu* buildMainMenuScreen() {
    MenuArt art = MenuArt::make();
    const FA& fa = FA::get();
    GameObject* root = canvas();
    MainMenu* screen = root->addComponent<MainMenu>();
    screen->audioSource = music(root);
    auto onClick = [screen](const std::string& action) { screen->OnClick(action); };

    image(root, "Emblem", Rect2D{20, 12, 64, 64}, fa.emblem);
    brand(root, Rect2D{92, 14, 312, 40}, 34, ui::TextAnchor::MiddleLeft);
    text(root, "Tagline", Rect2D{94, 50, 240, 20}, "CITY STREET RACING", 13, P::MUTED,
         ui::TextAnchor::MiddleLeft);
    Wallet money = wallet(root, art);
    screen->m_TxtCash = money.cash;
    screen->m_TxtStar = money.star;

    ui::Button* play = iconButton(root, "Play", Rect2D{250, 158, 300, 84}, "PLAY", art.primary, fa.play, 40,
                                  press(onClick, "PLAY"));
    play->label->fontSize = 34;
    play->label->italic = true;
    text(root, "PlayHint", Rect2D{250, 246, 300, 22}, "CAREER MODE", 14, P::MUTED);

    constexpr float GAP = 10, Y = 292;
    const struct {
        const char* action;
        const char* caption;
        std::shared_ptr<ui::Sprite> icon;
        float width;
    } row[] = {{"SETTING", "SETTINGS", fa.gear, 172},
               {"ACHIVEMENTS", "ACHIEVEMENTS", fa.trophy, 212},
               {"SHOP", "SHOWROOM", fa.car, 184},
               {"ADDCOIN", "FREE COINS", art.coin, 184}};
    // Centres the row: 752 of buttons and 30 of gaps make 782, so it runs from 9 to 791. The
    // widths are repeated here by hand and must be changed together with the table, or the row
    // goes off centre.
    float x = 400 - (172 + 212 + 184 + 184 + 3 * GAP) / 2;
    for (const auto& b : row) {
        ui::Button* button =
            iconButton(root, std::string("Menu") + b.action, Rect2D{x, Y, b.width, L::BIG_BUTTON_HEIGHT},
                       b.caption, art.secondary, b.icon, 30, press(onClick, b.action));
        button->label->fontSize = 17;
        x += b.width + GAP;
    }
    // The one button here that calls its own method directly instead of going through OnClick.
    bigButton(root, "Privacy", Rect2D{12, 420, 120, 48}, "PRIVACY", art.secondary, [screen] {
        screen->Yinsi();
    })->label->fontSize = 16;
    iconButton(root, "Exit", Rect2D{668, 420, 120, 48}, "EXIT", art.secondary, fa.power, 26,
               press(onClick, "EXIT"));

    // The exit confirmation: nothing in the menu opens it; the host's exit flow may.
    GameObject* exit = window("ExitWindow");
    exit->transform().setParent(&root->transform(), false);
    constexpr Rect2D CARD{200, 150, 400, 180};
    GameObject* c = card(exit, "Card", CARD)->gameObject();
    text(c, "Question", Rect2D{0, 20, CARD.width, 50}, "Do you really want to quit?", 22, P::TEXT);
    bigButton(c, "Yes", Rect2D{40, 100, 150, 52}, "YES", art.secondary, press(onClick, "YES"));
    bigButton(c, "No", Rect2D{210, 100, 150, 52}, "NO", art.primary, press(onClick, "NO"));
    screen->ExitWindow = exit;

    screen->LoadingWindow = loadingWindow(root, art);
    placeTranslator(root);
    return screen;
}

// One panel is made for every level, in order, so a panel's place in Maps equals its index. The
// alert and its message text come first because each panel stores pointers to them.
CareerMod* buildCareerScreen() {
    MenuArt art = MenuArt::make();
    const FA& fa = FA::get();
    GameObject* root = canvas();
    CareerMod* screen = root->addComponent<CareerMod>();
    screen->audioSource = music(root);
    auto onClick = [screen](const std::string& action) { screen->OnClick(action); };
    Wallet money = topBar(root, art, "CAREER MODE", onClick);
    screen->m_TxtCash = money.cash;
    screen->m_TxtStar = money.star;

    GameObject* strip = child(root, "Levels");
    ui::Text* message = nullptr;
    // Made before the panels so they can point at it, drawn over them all the same.
    GameObject* alert = alertWindow(root, screen, &message, art);
    screen->AlertWindow = alert;
    // Qualified because the new variable hides the function of the same name from its own
    // declaration onwards.
    GameObject* loadingWindow = menu::loadingWindow(root, art);
    for (int level = 0; level < CareerLevels::COUNT; ++level)
        screen->Maps.push_back(careerPanel(strip, level, loadingWindow, alert, message, art)->gameObject());
    arrows(root, screen, art);
    // This PLAY goes to the screen's script, not to a level: the play buttons on the panels send
    // the same word to their own MapCM.
    iconButton(root, "QuickRace", Rect2D{588, 420, 200, 50}, "QUICK RACE", art.secondary, fa.modeNormal, 28,
               press(onClick, "PLAY"))
        ->label->fontSize = 18;
    // Windows over everything else.
    alert->transform().setParent(&root->transform(), false);
    // The orders form a ladder: arrows at 10, the alert at 20 and the loading window at 30, so
    // loading covers an open alert. Both windows must have a Panel, since the result is used
    // unchecked.
    alert->getComponent<ui::Panel>()->sortingOrder = 20;
    loadingWindow->getComponent<ui::Panel>()->sortingOrder = 30;
    screen->LoadingWindow = loadingWindow;
    placeTranslator(root);
    return screen;
}

// Follows the career screen's order of work, with one panel per map and no alert, as its panels
// have no lock.
QuickRace* buildQuickRaceScreen() {
    MenuArt art = MenuArt::make();
    const FA& fa = FA::get();
    GameObject* root = canvas();
    QuickRace* screen = root->addComponent<QuickRace>();
    screen->audioSource = music(root);
    auto onClick = [screen](const std::string& action) { screen->OnClick(action); };
    Wallet money = topBar(root, art, "QUICK RACE", onClick);
    screen->m_TxtCash = money.cash;
    screen->m_TxtStar = money.star;

    GameObject* strip = child(root, "Maps");
    GameObject* loadingWindow = menu::loadingWindow(root, art);
    for (int map = 0; map < GameData::MAP_COUNT; ++map)
        screen->Maps.push_back(quickPanel(strip, map, loadingWindow, art)->gameObject());
    arrows(root, screen, art);

    // The race modes along the bottom.
    constexpr float W = 170, GAP = 10, Y = 420;
    // Three buttons of 170 with gaps of 10 start at 12, 192 and 372 and end at 542, short of the
    // career button at 588.
    float x = 12;
    const struct {
        const char* action;
        const char* caption;
        std::shared_ptr<ui::Sprite> icon;
        ui::Button** field;
    } modes[] = {{"NORMAL", "NORMAL", fa.modeNormal, &screen->btnNormal},
                 {"CHECKPOINT", "CHECKPOINT", fa.modeCheckPoint, &screen->btnCheckPoint},
                 {"TIMETRIAL", "TIME TRIAL", fa.modeTimeTrial, &screen->btnTimeTrial}};
    for (const auto& m : modes) {
        // Each table row holds the address of a field in the screen's script, through which the
        // finished button is stored, so the script can reach the three mode buttons later.
        ui::Button* b = iconButton(root, std::string("Mode") + m.action, Rect2D{x, Y, W, 50}, m.caption,
                                   art.choice, m.icon, 26, press(onClick, m.action));
        b->label->fontSize = 16;
        *m.field = b;
        x += W + GAP;
    }
    iconButton(root, "Career", Rect2D{588, 420, 200, 50}, "CAREER MODE", art.secondary, fa.trophy, 28,
               press(onClick, "PLAY"))
        ->label->fontSize = 18;
    loadingWindow->getComponent<ui::Panel>()->sortingOrder = 30;
    screen->LoadingWindow = loadingWindow;
    placeTranslator(root);
    return screen;
}

} // namespace nc::content
