/*
 * Builds the race scene's result, pause and loading windows and connects them to their screens and
 * to the race controller. resultWindow makes both the won and the lost window from one layout, and
 * pauseWindow makes the shorter stacked one. Each button passes an action word to its screen's
 * OnClick. buildRaceWindows runs these in drawing order, shares one loading window among the three
 * screens, and gives every window a translator at the end.
 */
#include "content/ui/RaceWindows.h"

#include "content/ui/Translation.h"

#include "content/ui/MenuArt.h"
#include "content/ui/MenuWidgets.h"
#include "content/ui/ResultExtras.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Ui.h"
#include "frontend/GameOverMenu.h"
#include "frontend/LevelComplete.h"
#include "frontend/PauseMenu.h"
#include "race/Game.h"

#include <string>

namespace nc::content {

namespace {

using namespace menu;
using P = MenuPalette;
using L = MenuLayout;

// The result card: a title, four rows of figures and three buttons.
constexpr Rect2D RESULT_CARD{180, 66, 440, 352};
// Rows start 48 apart, at 78, 126, 174 and 222, so the last ends at 264. The buttons begin at 352
// - 20 - 56 = 276, which leaves 12 between them; a fifth row would run into the buttons.
constexpr float ROW_TOP = 78, ROW_H = 42, ROW_GAP = 6, ROW_INSET = 22;
// Three buttons and two gaps take 3 * 128 + 2 * 12 = 408 of the card's 440, so 16 is left at each
// side.
constexpr float BUTTON_W = 128, BUTTON_GAP = 12;

// The pause card: a title and three stacked buttons.
constexpr Rect2D PAUSE_CARD{250, 70, 300, 344};
constexpr float PAUSE_BUTTON_W = 252;

// `cardRect` is used only for its width: children are placed from the card's own corner, not the
// screen's.
void title(GameObject* card, const Rect2D& cardRect, const std::string& caption, const Color& color) {
    text(card, "Title", Rect2D{0, 10, cardRect.width, 48}, caption, L::TITLE_TEXT, color);
    ui::Image* rule = GameObject::create("Rule", card)->addComponent<ui::Image>();
    // Half the card's width less half the line's 120 centres it: x is 160 on the result card and
    // 90 on the pause card.
    rule->rect = Rect2D{cardRect.width * 0.5f - 60, 58, 120, 3};
    rule->color = Color{color.r, color.g, color.b, 0.8f};
    rule->raycastTarget = false;
}

// One row of the result card: a caption on the left and its figure on the right.
ui::Text* resultRow(GameObject* card, int index, const std::string& caption, const Color& valueColor) {
    // The index sets both the row's place and its object name, so each row of a card needs its
    // own.
    float y = ROW_TOP + static_cast<float>(index) * (ROW_H + ROW_GAP);
    ui::Panel* row = GameObject::create("Row" + std::to_string(index), card)->addComponent<ui::Panel>();
    row->rect = Rect2D{ROW_INSET, y, RESULT_CARD.width - 2 * ROW_INSET, ROW_H};
    row->color = P::ROW;
    row->cornerRadius = 10;
    row->raycastTarget = false;
    GameObject* o = row->gameObject();
    text(o, "Caption", Rect2D{16, 0, 170, ROW_H}, caption, 17, P::MUTED, ui::TextAnchor::MiddleLeft);
    // The figure is left empty for the screen to fill. Its box starts where the caption's ends, 16
    // + 170 = 186, and stops 16 short of the row's right edge: 396 - 202 = 194 wide.
    return text(o, "Value", Rect2D{186, 0, row->rect.width - 202, ROW_H}, "", 24, valueColor,
                ui::TextAnchor::MiddleRight, true);
}

// Works for any component that has the fields set below and an OnClick taking the action; the two
// result screens share no base class here. `accent` colours only the title and its line.
template <class Screen>
Screen* resultWindow(const char* name, const std::string& caption, const Color& accent, const MenuArt& art,
                     MenuRenderer& hud) {
    GameObject* w = window(name);
    // The window is already inactive, so the screen has its renderer and texts before it is first
    // enabled.
    Screen* screen = w->addComponent<Screen>();
    screen->menuRenderer = &hud;
    Wallet money = wallet(w, art);
    screen->m_TxtCash = money.cash;
    screen->m_TxtStar = money.star;

    GameObject* c = card(w, "Card", RESULT_CARD)->gameObject();
    title(c, RESULT_CARD, caption, accent);
    screen->m_TextRank = resultRow(c, 0, "POSITION", P::TEXT);
    screen->m_TextLaps = resultRow(c, 1, "LAPS", P::TEXT);
    screen->m_TextTime = resultRow(c, 2, "TIME", P::TEXT);
    screen->m_TextReward = resultRow(c, 3, "REWARD", P::GOLD);

    float y = RESULT_CARD.height - 20 - L::BIG_BUTTON_HEIGHT;
    float x = (RESULT_CARD.width - 3 * BUTTON_W - 2 * BUTTON_GAP) * 0.5f;
    // The inner function copies the screen pointer and the action pointer, so it does not depend
    // on this function's locals. The screen sits on the window above these buttons, and the
    // actions are string literals.
    auto onClick = [screen](const char* action) { return [screen, action] { screen->OnClick(action); }; };
    bigButton(c, "Home", Rect2D{x, y, BUTTON_W, L::BIG_BUTTON_HEIGHT}, "HOME", art.secondary,
              onClick("HOME"));
    bigButton(c, "Restart", Rect2D{x + BUTTON_W + BUTTON_GAP, y, BUTTON_W, L::BIG_BUTTON_HEIGHT}, "RESTART",
              art.secondary, onClick("RESTART"));
    // The one button in the primary skin, so going on stands out from the two other ways out.
    bigButton(c, "Next", Rect2D{x + 2 * (BUTTON_W + BUTTON_GAP), y, BUTTON_W, L::BIG_BUTTON_HEIGHT}, "NEXT",
              art.primary, onClick("NEXT"));
    return screen;
}

// Follows the same steps as resultWindow, but without figures, so only the wallet's two texts are
// handed to the screen.
PauseMenu* pauseWindow(const MenuArt& art, MenuRenderer& hud) {
    GameObject* w = window("PauseMenu");
    PauseMenu* screen = w->addComponent<PauseMenu>();
    screen->menuRenderer = &hud;
    Wallet money = wallet(w, art);
    screen->m_TxtCash = money.cash;
    screen->m_TxtStar = money.star;

    GameObject* c = card(w, "Card", PAUSE_CARD)->gameObject();
    title(c, PAUSE_CARD, "PAUSED", P::ACCENT);
    float x = (PAUSE_CARD.width - PAUSE_BUTTON_W) * 0.5f;
    auto onClick = [screen](const char* action) { return [screen, action] { screen->OnClick(action); }; };
    // The heights are set by hand: 84 + 64 = 148, then 162 + 56 = 218, then 232 + 56 = 288, with
    // gaps of 14 between buttons and the hint at 300. Changing one button means moving those below
    // it.
    bigButton(c, "Resume", Rect2D{x, 84, PAUSE_BUTTON_W, 64}, "RESUME", art.primary, onClick("RESUME"));
    bigButton(c, "Restart", Rect2D{x, 162, PAUSE_BUTTON_W, L::BIG_BUTTON_HEIGHT}, "RESTART", art.secondary,
              onClick("RESTART"));
    bigButton(c, "Home", Rect2D{x, 232, PAUSE_BUTTON_W, L::BIG_BUTTON_HEIGHT}, "HOME", art.secondary,
              onClick("HOME"));
    text(c, "Hint", Rect2D{0, 300, PAUSE_CARD.width, 28}, "Esc  resume", 14, P::MUTED);
    return screen;
}

} // namespace

void buildRaceWindows(Game& game, MenuRenderer& hud) {
    // One set of pictures is drawn and used for all the windows, as drawing it again for each
    // would only repeat the work.
    MenuArt art = MenuArt::make();
    LevelComplete* won = resultWindow<LevelComplete>("LevelComplete", "RACE WON", P::GOLD, art, hud);
    GameOverMenu* lost = resultWindow<GameOverMenu>("GameOverMenu", "RACE LOST", P::RED, art, hud);
    PauseMenu* paused = pauseWindow(art, hud);
    // Only the two result windows get the record strip and the replay button. Both are added after
    // the cards are complete.
    addRecordStrip(won->gameObject(), art);
    addRecordStrip(lost->gameObject(), art);
    addReplayButton(won->gameObject(), art);
    addReplayButton(lost->gameObject(), art);
    // Last, so that it is drawn over the window that opens it.
    GameObject* loading = loadingWindow(art);
    // All three screens point to the same loading window, which belongs to none of them: it is a
    // separate object, so hiding the window that opened it does not hide it.
    won->LoadingWindow = loading;
    lost->LoadingWindow = loading;
    paused->LoadingWindow = loading;
    // The controller receives the window objects, not the screen components. They are still
    // inactive at this point.
    game.CompleteWindow = won->gameObject();
    game.FailedWindow = lost->gameObject();
    game.PausedWindow = paused->gameObject();
    // Each window's captions are put into the player's language as it opens,
    // before the frame that opens it draws it.
    for (GameObject* w : {won->gameObject(), lost->gameObject(), paused->gameObject(), loading})
        placeWindowTranslator(w);
}

} // namespace nc::content
