/*
 * Draws the race figures over the HUD images: speed, place, lap or checkpoint count, nitro charge,
 * clock and countdown. The constructor measures the images once, and render() then reads the
 * current race values and draws the background pieces before the text. The text helpers share the
 * GUI skin's label style and the fontSize field, so they depend on render() having saved the size
 * and set the style first. With no game, cars or player the page still draws, using zeros and the
 * configured totals.
 */
#include "hud/InfoRenderer.h"

#include "engine/gui/Gui.h"
#include "engine/ui/ClockText.h"
#include "hud/MenuRenderer.h"
#include "race/CarManager.h"
#include "race/Game.h"
#include "race/GameData.h"
#include "vehicles/CarData.h"
#include "vehicles/PlayerCarController.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace nc {

namespace {

constexpr Color YELLOW{1.0f, 0.92f, 0.016f, 1.0f};
constexpr Color RED{1.0f, 0.18f, 0.16f, 1.0f};
constexpr Color WHITE{1.0f, 1.0f, 1.0f, 1.0f};
constexpr float SPEED_FACTOR = 3.0f; // the speedometer shows metres per second × 3
constexpr float MAX_SHOWN = 1.0e6f;  // keeps absurd values printable

// (800 − W) / 2 in whole units.
float centred(float width) {
    // The integer division drops a half unit: a width of 305 leaves 495, which gives x = 247.
    return static_cast<float>(static_cast<int>(MenuRenderer::CANVAS_WIDTH - width) / 2);
}

// The clamp comes before the cast because converting a float outside int's range is undefined. The
// fraction is cut off, so 2.9 becomes 2.
int wholePart(float v) {
    return static_cast<int>(std::clamp(v, -MAX_SHOWN, MAX_SHOWN));
}

} // namespace

// The images must be assigned before this runs, since their sizes are read here and not again. A
// missing image gets a zero-sized rectangle.
InfoRenderer::InfoRenderer(MenuRenderer* menuRenderer) : BaseMenu(menuRenderer) {
    MenuRenderer& m = *menuRenderer;
    Vec2 gauge = m.imageSize(m.nitroBar);
    nitroBarPos = Rect2D{270, 0, gauge.x, gauge.y};
    // Starts at 0, 0 because it is drawn inside the group that nitroBarPos opens, not directly on
    // the canvas.
    currentNitroPos = Rect2D{0, 0, gauge.x, gauge.y};
    Vec2 banner = m.imageSize(m.topMenu);
    topMenuPos = Rect2D{centred(banner.x), 0, banner.x, banner.y};
    Vec2 meter = m.imageSize(m.speedMeter);
    speedMeterPos = Rect2D{centred(meter.x), 25, meter.x, meter.y};
    lapTextPos = m.imageRect(580, 20, m.lapImage);
    orderTextPos = m.imageRect(160, 20, m.posImage);
}

std::string InfoRenderer::speedText(float currentSpeed) {
    // The negated test also catches NaN, which fails every ordered comparison; a plain "< 0" would
    // let it through to the cast.
    if (!(currentSpeed >= 0)) return "0";
    return std::to_string(wholePart(currentSpeed * SPEED_FACTOR));
}

float InfoRenderer::nitroWidth(float charge) const {
    if (!(charge >= 0)) charge = 0;
    // Charges above 100 count as full. With an image 240 units wide, a charge of 40 gives 96.
    return std::min(charge, 100.0f) / 100.0f * menuRenderer->imageSize(menuRenderer->nitroBar).x;
}

void InfoRenderer::render() {
    MenuRenderer& m = *menuRenderer;
    CarManager* cars = m.game ? m.game->carManager.get() : nullptr;
    PlayerCarController* player = cars ? cars->playerCarController : nullptr;
    CarData* data = player ? player->getCarData() : nullptr;

    gui::drawTexture(topMenuPos, m.topMenu);
    gui::drawTexture(speedMeterPos, m.speedMeter);
    gui::drawTexture(orderTextPos, m.posImage);

    // The gauge shows the left part of its image in proportion to the charge.
    nitroBarPos.width = nitroWidth(data ? data->NitroBar() : 0.0f);
    // Just the group narrows; the image inside keeps its full width, so it is cropped and not
    // squeezed.
    gui::beginGroup(nitroBarPos);
    gui::drawTexture(currentNitroPos, m.nitroBar);
    gui::endGroup();

    // This is the skin's own style, not a copy, so the old size is kept in fontSize to be put back
    // after the numbers are drawn.
    gui::GuiStyle& label = gui::skin().label;
    fontSize = label.fontSize;
    label.fontSize = NUMBER_SIZE;
    label.font = m.numberFont;
    gui::label(speedPos, speedText(data ? data->CurrentSpeed() : 0.0f));

    label.fontStyle = gui::FontStyle::Italic;
    gui::setContentColor(YELLOW);
    int carCount = cars ? static_cast<int>(cars->carDistance.size()) : 0;
    gui::label(orderPos, std::to_string(m.PlayerOrder()) + "/" + std::to_string(carCount));
    // Called before the reset below, so the counter takes the same yellow italic style as the
    // place.
    drawCounter();

    gui::setContentColor(WHITE);
    label.fontStyle = gui::FontStyle::Normal;
    label.fontSize = fontSize;

    if (Game::GameState() == Game::RUNNING) {
        drawTime();
        if (m.IsWrongWay()) {
            fontSize = label.fontSize;
            label.fontSize = WRONG_WAY_SIZE;
            gui::label(wrongWayPos, m.wrongWayText);
        }
    } else if (Game::GameState() == Game::START) {
        drawCountdown();
    }
    // Puts the size back after the warning or the countdown, which both leave their large size
    // set.
    label.fontSize = fontSize;
}

void InfoRenderer::drawCounter() {
    MenuRenderer& m = *menuRenderer;
    CarManager* cars = m.game ? m.game->carManager.get() : nullptr;
    // Before any progress record exists the player has the whole race ahead.
    int remaining = cars && !cars->carInfo.empty() ? cars->carInfo[0]->NumberRaces() : GameData::numberRaces;
    // The record counts laps still to go, so the laps shown are the total minus that: 3 laps with
    // 1 remaining shows 2. A time trial shows the count without a total.
    switch (GameData::selectedMode) {
    case GameData::TIME_TRIAL:
        gui::drawTexture(lapTextPos, m.lapImage);
        numberRaces = GameData::numberRaces - remaining;
        gui::label(lapPos, std::to_string(numberRaces));
        break;
    case GameData::CHECK_POINT: {
        gui::drawTexture(lapTextPos, m.checksImage);
        int reached = cars && cars->playerCarController ? cars->playerCarController->numberCheckPoint : 0;
        gui::label(lapPos, std::to_string(reached) + "/" + std::to_string(GameData::numberCheckpoints));
        break;
    }
    default:
        gui::drawTexture(lapTextPos, m.lapImage);
        // Crossing the line again before the end screen never shows more laps than the race has.
        numberRaces = std::min(GameData::numberRaces - remaining, GameData::numberRaces);
        gui::label(lapPos, std::to_string(numberRaces) + "/" + std::to_string(GameData::numberRaces));
        break;
    }
}

void InfoRenderer::drawTime() {
    gui::GuiStyle& label = gui::skin().label;
    // Despite its name, DeltaTime() serves here as the race clock, not as the length of a frame.
    float clock = menuRenderer->game ? menuRenderer->game->DeltaTime() : 0.0f;
    if (GameData::selectedMode == GameData::TIME_TRIAL || GameData::selectedMode == GameData::CHECK_POINT) {
        // The timed modes count down and stop at zero: a duration of 60 with the clock at 62.5
        // shows 0, not -2.5.
        float remaining = std::max(GameData::duration - clock, 0.0f);
        gui::setContentColor(RED);
        label.fontSize = TIME_SIZE;
        gui::label(timePos, ui::clockText(remaining));
        label.fontSize = fontSize;
        gui::setContentColor(WHITE);
    } else {
        gui::label(timePos, ui::clockText(clock));
    }
}

void InfoRenderer::drawCountdown() {
    gui::GuiStyle& label = gui::skin().label;
    label.fontSize = COUNTDOWN_SIZE;
    // The digit is 3 minus the whole seconds: 0.4 shows 3, 1.7 shows 2 and 2.1 shows 1, which is
    // why c == 2 selects the position for the 1.
    int c = wholePart(menuRenderer->game ? menuRenderer->game->DeltaTime() : 0.0f);
    // The narrower 1 sits further right.
    Rect2D at = c == 2 ? Rect2D{375, 115, 200, 200} : Rect2D{350, 115, 200, 200};
    gui::label(at, std::to_string(std::abs(3 - c)));
}

} // namespace nc
