/*
 * Builds the widget trees of the achievements and settings screens and connects them to their
 * script components. Each builder makes the art and the canvas, adds the script to the root, then
 * creates widgets and stores pointers to them in the script's fields, while the widgets' callbacks
 * call back into the script. The script is added before the header and controls because their
 * callbacks capture its pointer. Positions inside a card are relative to that card, and the value
 * texts start empty for the scripts to fill.
 */
#include "content/profile/ProfileScreens.h"

#include "content/profile/ProfileArt.h"
#include "content/sounds/GameSounds.h"
#include "content/ui/MenuArt.h"
#include "content/ui/MenuWidgets.h"
#include "content/ui/Translation.h"
#include "data/Achievement.h"
#include "data/AchievementRules.h"
#include "data/GhostSetting.h"
#include "data/SettingScript.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Ui.h"

#include <array>
#include <functional>
#include <memory>
#include <string>

namespace nc::content {

namespace {

using namespace menu;
using P = MenuPalette;
using L = MenuLayout;

// Shared by both screens, so a change of size affects the achievement columns as well as the
// settings rows.
constexpr Rect2D LIST_CARD{12, 68, 776, 402};

// ---- achievements ----

constexpr int ROWS_PER_COLUMN = 9;
// Nine rows fit the card's height of 402: the last starts at 10 + 8 * 43 = 354 and ends at 393.
constexpr float COLUMN_GAP = 10, ROW_TOP = 10, ROW_H = 39, ROW_STEP = 43;
// Three gaps, at the left, between the columns and at the right, leave (776 - 30) / 2 = 373 for
// each column.
constexpr float COLUMN_W = (LIST_CARD.width - 3 * COLUMN_GAP) / 2;

// Adds one row and appends its widgets to the script's parallel lists. Rows must be built in order
// of id from 0, so that an id is also its index in those lists.
void achievementRow(Achievement* screen, GameObject* card, int id, const ProfileArt& profileArt,
                    const MenuArt& art) {
    int column = id / ROWS_PER_COLUMN, line = id % ROWS_PER_COLUMN;
    ui::Panel* row = child(card, "Row" + std::to_string(id))->addComponent<ui::Panel>();
    row->rect = Rect2D{COLUMN_GAP + static_cast<float>(column) * (COLUMN_W + COLUMN_GAP),
                       ROW_TOP + static_cast<float>(line) * ROW_STEP, COLUMN_W, ROW_H};
    row->color = P::ROW;
    row->cornerRadius = 10;
    row->raycastTarget = false;
    GameObject* o = row->gameObject();
    ui::Image* icon = image(o, "Icon", Rect2D{5, 3, 33, 33}, profileArt.medal);
    icon->preserveAspect = true;
    screen->aIcon.push_back(icon);
    screen->aTitle.push_back(
        text(o, "Name", Rect2D{46, 2, 230, 20}, "", 16, P::TEXT, ui::TextAnchor::MiddleLeft));
    ui::Text* description =
        text(o, "Description", Rect2D{46, 21, 230, 16}, "", 12, P::MUTED, ui::TextAnchor::MiddleLeft);
    // A fully transparent shadow switches it off for the small print.
    description->shadowColor = Color{0, 0, 0, 0};
    screen->aText.push_back(description);
    screen->aProgress.push_back(
        text(o, "Progress", Rect2D{282, 3, 82, 18}, "", 13, P::GOLD, ui::TextAnchor::MiddleRight, true));
    ui::Image* track = image(o, "Bar", Rect2D{286, 25, 78, 7}, art.barTrack);
    track->type = ui::Image::Type::Sliced;
    // The fill is a child of the track and takes its size from it, so its own rectangle can stay
    // empty. It starts at zero until a progress value is set.
    ui::Image* fill = image(track->gameObject(), "Fill", Rect2D{}, art.barFill);
    fill->fillParent = true;
    fill->type = ui::Image::Type::Filled;
    fill->fillAmount = 0;
    screen->aProgressBar.push_back(fill);
}

// ---- settings ----

constexpr float LABEL_X = 24, LABEL_W = 168, CONTROL_X = 262, ROW_Y0 = 16, ROW_STEP_S = 76, ROW_H_S = 56;
constexpr float SLIDER_W = 390, SLIDER_H = 40;

float rowY(int row) {
    return ROW_Y0 + static_cast<float>(row) * ROW_STEP_S;
}

void label(GameObject* card, int row, const std::string& caption) {
    text(card, "Label" + std::to_string(row), Rect2D{LABEL_X, rowY(row), LABEL_W, ROW_H_S}, caption, 20,
         P::TEXT, ui::TextAnchor::MiddleLeft);
}

// Hands the row's widgets back to the caller, which stores them in the script. The widgets
// themselves belong to the card's tree.
struct SliderRow {
    ui::Slider* slider = nullptr;
    ui::Image* indicator = nullptr;
    ui::Text* figure = nullptr;
};

// Builds a caption, a level indicator, a slider and a figure in one row. The caption also goes
// into the object names, so it should differ from row to row.
SliderRow sliderRow(GameObject* card, int row, const std::string& caption, const ProfileArt& profileArt,
                    const MenuArt& art, std::function<void()> onChange) {
    SliderRow s;
    float y = rowY(row);
    label(card, row, caption);
    // The level indicator: a dim wedge with the lit part over it.
    Rect2D wedge{196, y + 14, 44, 28};
    image(card, caption + "Level", wedge, profileArt.level, Color{1, 1, 1, 0.16f});
    // Same rectangle as the dim wedge and created after it, so the lit part lies on top.
    s.indicator = image(card, caption + "Img", wedge, profileArt.level, P::ACCENT);
    s.indicator->type = ui::Image::Type::Filled;

    GameObject* o = child(card, caption + "Slider");
    s.slider = o->addComponent<ui::Slider>();
    // Centred in the row: (56 - 40) / 2 = 8 units above and below.
    s.slider->rect = Rect2D{CONTROL_X, y + (ROW_H_S - SLIDER_H) / 2, SLIDER_W, SLIDER_H};
    s.slider->minValue = 0;
    s.slider->maxValue = 100;
    // Stored values are kept as they are, fractions included.
    s.slider->wholeNumbers = false;
    ui::Image* track = image(o, "Track", Rect2D{0, 13, SLIDER_W, 14}, art.barTrack);
    track->type = ui::Image::Type::Sliced;
    ui::Image* fill = image(o, "Fill", Rect2D{0, 13, SLIDER_W, 14}, art.barFill);
    fill->type = ui::Image::Type::Filled;
    s.slider->fill = fill;
    // An x of -15 is half the knob's width, which puts its centre on the left end of the track,
    // the place of the value 0.
    s.slider->handle = image(o, "Handle", Rect2D{-15, 5, 30, 30}, profileArt.handle);
    // The new value is dropped here, since the script's handlers take no argument.
    s.slider->onValueChanged = [onChange = std::move(onChange)](float) { onChange(); };
    s.figure = text(card, caption + "Value", Rect2D{CONTROL_X + SLIDER_W + 14, y, 90, ROW_H_S}, "", 22,
                    P::TEXT, ui::TextAnchor::MiddleRight, true);
    return s;
}

// A toggle drawn as a button that stays lit while it is on.
ui::Toggle* qualityToggle(GameObject* card, int level, const std::string& caption, float y,
                          const MenuArt& art) {
    GameObject* o = child(card, "Quality" + caption);
    ui::Image* body = o->addComponent<ui::Image>();
    // The buttons start at x 262, 396 and 530, ten units apart.
    body->rect = Rect2D{CONTROL_X + static_cast<float>(level) * 134, y + 4, 124, 48};
    body->type = ui::Image::Type::Sliced;
    body->sprite = art.secondary.normal.sprite;
    ui::Toggle* t = o->addComponent<ui::Toggle>();
    t->background = body;
    t->normal = ui::ButtonLook{art.secondary.normal.sprite, {1, 1, 1, 1}, P::TEXT};
    t->pressed = ui::ButtonLook{art.secondary.pressed.sprite, {1, 1, 1, 1}, P::TEXT};
    ui::Text* off = text(o, "Label", Rect2D{}, caption, 18, P::TEXT);
    off->fillParent = true;
    // The lit look is a complete second face in a child object, shown or hidden as a whole. It
    // starts hidden, matching a toggle that is off.
    GameObject* lit = child(o, "Checkmark");
    ui::Image* on = lit->addComponent<ui::Image>();
    on->fillParent = true;
    on->type = ui::Image::Type::Sliced;
    on->sprite = art.primary.normal.sprite;
    // Lets presses through to the button body, so a lit toggle can still be pressed.
    on->raycastTarget = false;
    // The lit plate covers the first label, so the caption is repeated on top in a colour that
    // reads against it.
    ui::Text* onLabel = text(lit, "Label", Rect2D{}, caption, 18, P::ON_ACCENT);
    onLabel->fillParent = true;
    onLabel->shadowColor = Color{0, 0, 0, 0};
    t->checkmark = lit;
    lit->setActive(false);
    return t;
}

// Builds an off face and, above it, an on face with its own knob and word. Nothing slides: showing
// the checkmark object covers the off face and its knob. The ghost switch is made here too.
ui::Toggle* vibrationSwitch(GameObject* card, float y, const ProfileArt& profileArt) {
    constexpr float W = 104, H = 44;
    GameObject* o = child(card, "Vibration");
    ui::Image* body = o->addComponent<ui::Image>();
    body->rect = Rect2D{CONTROL_X, y + (ROW_H_S - H) / 2, W, H};
    body->type = ui::Image::Type::Sliced;
    body->sprite = profileArt.switchOff;
    ui::Toggle* t = o->addComponent<ui::Toggle>();
    t->background = body;
    t->normal = ui::ButtonLook{profileArt.switchOff, {1, 1, 1, 1}, P::TEXT};
    // Pressing keeps the same sprite and dims it to 85 percent.
    t->pressed = ui::ButtonLook{profileArt.switchOff, {0.85f, 0.85f, 0.85f, 1}, P::TEXT};
    image(o, "Knob", Rect2D{4, 4, H - 8, H - 8}, profileArt.knob, Color{0.75f, 0.78f, 0.82f, 1});
    text(o, "Off", Rect2D{H - 2, 0, W - H - 4, H}, "OFF", 16, P::MUTED);
    GameObject* lit = child(o, "Checkmark");
    ui::Image* on = lit->addComponent<ui::Image>();
    on->fillParent = true;
    on->type = ui::Image::Type::Sliced;
    on->sprite = profileArt.switchOn;
    on->raycastTarget = false;
    ui::Text* onText = text(lit, "On", Rect2D{6, 0, W - H - 4, H}, "ON", 16, P::ON_ACCENT);
    onText->shadowColor = Color{0, 0, 0, 0};
    // Mirrors the off knob: x = 104 - 44 + 4 = 64 and a width of 36 leave the same margin of 4 at
    // the right end.
    image(lit, "Knob", Rect2D{W - H + 4, 4, H - 8, H - 8}, profileArt.knob);
    t->checkmark = lit;
    lit->setActive(false);
    return t;
}

} // namespace

Achievement* buildAchievementScreen() {
    MenuArt art = MenuArt::make();
    ProfileArt profileArt = ProfileArt::make();
    GameObject* root = canvas(profileArt.background);
    Achievement* screen = root->addComponent<Achievement>();
    screen->localise = shownInDisplayLanguage;
    screen->audioSource = music(root);

    // Both header buttons go through OnClick, which tells them apart by these strings, so they
    // must match what the script expects.
    Header h = header(
        root, art, "ACHIEVEMENTS", [screen] { screen->OnClick("BACK"); },
        [screen] { screen->OnClick("ADDCOIN"); });
    // The title is kept to the top 34 units to make room for the medal and the count of reached
    // achievements below it, above the card at y 68.
    h.title->rect = Rect2D{L::TITLE.x, 6, L::TITLE.width, 34};
    screen->m_TxtCash = h.wallet.cash;
    screen->m_TxtStar = h.wallet.star;
    image(root, "ReachedIcon", Rect2D{L::TITLE.x, 40, 18, 18}, profileArt.medal)->preserveAspect = true;
    screen->m_TxtReached = text(root, "Reached", Rect2D{L::TITLE.x + 24, 38, 120, 22}, "", 15, P::GOLD,
                                ui::TextAnchor::MiddleLeft, true);

    GameObject* list = card(root, "List", LIST_CARD)->gameObject();
    for (int id = 0; id < AchievementRules::COUNT; ++id)
        achievementRow(screen, list, id, profileArt, art);

    // Added after the card so that it lies over the list.
    screen->LoadingWindow = loadingWindow(root, art);
    placeTranslator(root);
    return screen;
}

SettingScript* buildSettingScreen() {
    MenuArt art = MenuArt::make();
    ProfileArt profileArt = ProfileArt::make();
    GameObject* root = canvas(profileArt.background);
    SettingScript* screen = root->addComponent<SettingScript>();
    screen->audioSource = music(root);
    // The chime has an audio source of its own, so setting its clip leaves the music's source
    // alone.
    AudioSource* sample = child(root, "SoundSample")->addComponent<AudioSource>();
    sample->clip = pickupChime();
    screen->soundSample = sample;

    Header h = header(
        root, art, "SETTINGS", [screen] { screen->Close(); }, [screen] { screen->Addcoin(); });
    screen->m_TxtCash = h.wallet.cash;
    screen->m_TxtStar = h.wallet.star;

    GameObject* c = card(root, "Card", LIST_CARD)->gameObject();
    // Each slider's handler, slider, indicator and figure must go to the same setting, as the
    // script updates them by field.
    SliderRow musicRow = sliderRow(c, 0, "MUSIC", profileArt, art, [screen] { screen->SetMusicVolume(); });
    screen->MusicSlider = musicRow.slider;
    screen->MusicImg = musicRow.indicator;
    screen->m_TxtMusic = musicRow.figure;
    SliderRow soundRow = sliderRow(c, 1, "SOUND", profileArt, art, [screen] { screen->SetSoundVolume(); });
    screen->SoundSlider = soundRow.slider;
    screen->SoundImg = soundRow.indicator;
    screen->m_TxtSound = soundRow.figure;
    SliderRow steeringRow =
        sliderRow(c, 2, "SENSITIVITY", profileArt, art, [screen] { screen->SetSensitivity(); });
    screen->SensitivitySlider = steeringRow.slider;
    screen->SensitivityImg = steeringRow.indicator;
    screen->m_TxtSensitivity = steeringRow.figure;

    label(c, 3, "GRAPHICS");
    float y = rowY(3);
    // The callbacks outlive this function and need all three toggles, though the first is created
    // before the others exist. Sharing the array lets LOW's callback find HIGH, which is stored
    // later. The entries are null until then, so no toggle may fire before the loop ends.
    auto group = std::make_shared<std::array<ui::Toggle*, 3>>();
    const char* captions[] = {"LOW", "MEDIUM", "HIGH"};
    for (int level = 0; level < 3; ++level) {
        ui::Toggle* t = qualityToggle(c, level, captions[level], y, art);
        (*group)[static_cast<std::size_t>(level)] = t;
        // One group: switching one on switches the others off, and the one
        // that is on stays on when pressed again.
        t->onValueChanged = [screen, group, level](bool on) {
            ui::Toggle* self = (*group)[static_cast<std::size_t>(level)];
            // Pressing MEDIUM while it is on arrives here as off. It is put back on and SetQuality
            // isn't called, as the level hasn't changed.
            if (!on) {
                self->setIsOn(true, false);
                return;
            }
            // The second argument, false, keeps these changes from calling back. Otherwise
            // switching LOW off would run LOW's own callback, which would switch it on again.
            for (ui::Toggle* other : *group)
                if (other != self) other->setIsOn(false, false);
            // Called last, when this toggle is the one left on in the group.
            screen->SetQuality(level);
        };
    }
    // The fields follow the order of the captions, which is also the level number passed to
    // SetQuality.
    screen->lowQ = (*group)[0];
    screen->mediumQ = (*group)[1];
    screen->highQ = (*group)[2];
    // Sits just below the buttons, which end at y + 52, and ends at y + 72, before the next row at
    // y + 76.
    ui::Text* hint = text(c, "QualityHint", Rect2D{CONTROL_X, y + 54, 400, 18},
                          "Takes effect from the next race", 13, P::MUTED, ui::TextAnchor::MiddleLeft);
    hint->shadowColor = Color{0, 0, 0, 0};

    label(c, 4, "VIBRATION");
    screen->vibrateOn = vibrationSwitch(c, rowY(4), profileArt);
    screen->vibrateOn->onValueChanged = [screen](bool) { screen->SetVibrateOn(); };
    // Starts 122 units from the control's left edge, 18 past the end of the switch, which is 104
    // wide.
    text(c, "VibrationHint", Rect2D{CONTROL_X + 122, rowY(4), 300, ROW_H_S}, "Vibrate on crashes", 15,
         P::MUTED, ui::TextAnchor::MiddleLeft);

    // The ghost car switch shares the last row, at its right end.
    constexpr float GHOST_SWITCH_X = 660;
    text(c, "GhostCaption", Rect2D{GHOST_SWITCH_X - 104, rowY(4), 96, ROW_H_S}, "GHOST CAR", 16, P::TEXT,
         ui::TextAnchor::MiddleRight);
    // The ghost setting has its own component on the same root, apart from SettingScript.
    GhostSetting* ghosts = root->addComponent<GhostSetting>();
    ghosts->ghostsOn = vibrationSwitch(c, rowY(4), profileArt);
    // The helper names its object Vibration and places it at CONTROL_X, so the second switch needs
    // a new name and a new x. Moving the background is enough, because the knobs and words are
    // children of the same object. It then spans x 660 to 764 in a card 776 wide.
    ghosts->ghostsOn->gameObject()->setName("Ghosts");
    ghosts->ghostsOn->background->rect.x = GHOST_SWITCH_X;
    ghosts->ghostsOn->onValueChanged = [ghosts](bool) { ghosts->SetGhostsOn(); };

    screen->LoadingWindow = loadingWindow(root, art);
    placeTranslator(root);
    return screen;
}

} // namespace nc::content
