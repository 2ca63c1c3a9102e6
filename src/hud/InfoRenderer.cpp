/*
 * Draws the race information page straight from live race state on every GUI pass, using zeros
 * when there is no game or player car. The constructor fixes the layout from the image sizes, and
 * render() then draws the pod, gauges and counter before the parts that depend on the game state.
 * While the race runs, observeRace() feeds the lap board and gap histories that the later steps
 * read, so it comes before them. Several steps change the shared label style of the GUI skin, and
 * fontSize holds the size to put back.
 */
#include "hud/InfoRenderer.h"

#include "engine/gui/Gui.h"
#include "engine/ui/ClockText.h"
#include "hud/MenuRenderer.h"
#include "hud/art/HudArt.h"
#include "race/CarManager.h"
#include "race/Game.h"
#include "race/GameData.h"
#include "vehicles/CarData.h"
#include "vehicles/PlayerCarController.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace nc {

namespace {

constexpr Color YELLOW{1.0f, 0.92f, 0.016f, 1.0f};
constexpr Color RED{1.0f, 0.18f, 0.16f, 1.0f};
constexpr Color WHITE{1.0f, 1.0f, 1.0f, 1.0f};
constexpr Color CYAN{0.1f, 0.85f, 1.0f, 1.0f};
constexpr Color ICE{0.8f, 0.97f, 1.0f, 1.0f};
constexpr Color AMBER{1.0f, 0.62f, 0.15f, 1.0f};
constexpr Color PLATE{0.03f, 0.04f, 0.07f, 0.6f};
// The speed bar is full at the nitro top speed, 1.5 × the car's own.
constexpr float BAR_TOP_FACTOR = 1.5f;
constexpr float SPEED_FACTOR = 3.0f; // the speedometer shows metres per second × 3
constexpr float MAX_SHOWN = 1.0e6f;  // keeps absurd values printable

// (800 − W) / 2 in whole units.
float centred(float width) {
    // Both the cast and the integer division drop fractions: a width of 301 leaves 499, which
    // gives 249.
    return static_cast<float>(static_cast<int>(MenuRenderer::CANVAS_WIDTH - width) / 2);
}

int wholePart(float v) {
    // The clamp comes before the cast because converting a float outside the int range is
    // undefined. NaN passes through a clamp, so the text functions below replace it first.
    return static_cast<int>(std::clamp(v, -MAX_SHOWN, MAX_SHOWN));
}

} // namespace

// Image sizes are read once here, so the art and artScale must be set before the page is created.
InfoRenderer::InfoRenderer(MenuRenderer* menuRenderer) : BaseMenu(menuRenderer) {
    MenuRenderer& m = *menuRenderer;
    Vec2 gauge = m.imageSize(m.nitroBar);
    nitroBarPos = Rect2D{270, 0, gauge.x, gauge.y};
    // Full size at the origin of the clipping group: narrowing the group cuts the image off
    // instead of squeezing it.
    currentNitroPos = Rect2D{0, 0, gauge.x, gauge.y};
    Vec2 banner = m.imageSize(m.topMenu);
    topMenuPos = Rect2D{centred(banner.x), 0, banner.x, banner.y};
    Vec2 meter = m.imageSize(m.speedMeter);
    speedMeterPos = Rect2D{centred(meter.x), 25, meter.x, meter.y};
    lapTextPos = m.imageRect(580, 20, m.lapImage);
    orderTextPos = m.imageRect(160, 20, m.posImage);
    Vec2 bar = m.imageSize(m.speedBar);
    // Offset from the speedometer's corner, so speedMeterPos has to be set first.
    speedBarPos = Rect2D{speedMeterPos.x + hud::HudArtSizes::SPEED_BAR_X,
                         speedMeterPos.y + hud::HudArtSizes::SPEED_BAR_Y, bar.x, bar.y};
    currentSpeedPos = Rect2D{0, 0, bar.x, bar.y};
}

float InfoRenderer::speedBarWidth(float speed, float topSpeed) const {
    float full = menuRenderer->imageSize(menuRenderer->speedBar).x;
    // Written as negated comparisons so that NaN also gives an empty bar; this also rules out
    // dividing by zero.
    if (!(speed > 0) || !(topSpeed > 0)) return 0.0f;
    const int n = hud::HudArtSizes::SPEED_SEGMENTS;
    // With a top speed of 40, a speed of 30 is 30 / 60, half the bar. The small amount subtracted
    // below keeps rounding noise at a segment boundary from lighting one more.
    float share = std::min(speed / (topSpeed * BAR_TOP_FACTOR), 1.0f);
    // Whole segments: a part-lit one would read as a smudge.
    int lit = static_cast<int>(std::ceil(share * n - 1e-4f));
    return full * static_cast<float>(lit) / static_cast<float>(n);
}

std::string InfoRenderer::lapTimeText(float seconds) {
    if (!(seconds > 0)) seconds = 0;
    // Truncated, never rounded up: 83.46 gives 834 tenths, then 1 minute and 234 tenths, shown as
    // 23.4. Splitting whole tenths means the seconds can't round up to 60.
    int tenths = wholePart(seconds * 10.0f);
    int minutes = tenths / 600, rest = tenths % 600;
    char text[32];
    std::snprintf(text, sizeof text, "%d:%02d.%d", minutes, rest / 10, rest % 10);
    return text;
}

std::string InfoRenderer::gapText(float seconds) {
    if (!(seconds > 0)) seconds = 0;
    // To the nearest tenth: a gap of 0.69 s reads 0.7.
    int tenths = wholePart(std::round(seconds * 10.0f));
    // Tested on the rounded tenths, so 59.96 becomes 600 and shows 1:00.0 rather than 60.0.
    if (tenths < 600) {
        char text[32];
        std::snprintf(text, sizeof text, "%d.%d", tenths / 10, tenths % 10);
        return text;
    }
    // lapTimeText() truncates, so the extra hundredth keeps a float just under its tenth from
    // losing one: 75.01 gives 750 tenths, 1:15.0.
    return lapTimeText(tenths / 10.0f + 0.01f);
}

std::string InfoRenderer::speedText(float currentSpeed) {
    if (!(currentSpeed >= 0)) return "0";
    return std::to_string(wholePart(currentSpeed * SPEED_FACTOR));
}

float InfoRenderer::nitroWidth(float charge) const {
    // Negative and NaN charges count as empty, and anything above 100 fills the gauge.
    if (!(charge >= 0)) charge = 0;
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
    drawSpeedBar(data ? data->CurrentSpeed() : 0.0f, data ? data->initialTopSpeed : 0.0f);

    // The gauge shows the left part of its image in proportion to the charge.
    nitroBarPos.width = nitroWidth(data ? data->NitroBar() : 0.0f);
    // The group clips to the charged width, and its contents are placed relative to its corner.
    gui::beginGroup(nitroBarPos);
    gui::drawTexture(currentNitroPos, m.nitroBar);
    gui::endGroup();

    gui::GuiStyle& label = gui::skin().label;
    // Saved before the first change to the shared label; drawTime() also relies on this value.
    fontSize = label.fontSize;
    label.fontSize = NUMBER_SIZE;
    label.font = m.numberFont;
    gui::label(speedPos, speedText(data ? data->CurrentSpeed() : 0.0f));

    label.fontStyle = gui::FontStyle::Italic;
    gui::setContentColor(YELLOW);
    int carCount = cars ? static_cast<int>(cars->carDistance.size()) : 0;
    gui::label(orderPos, std::to_string(m.PlayerOrder()) + "/" + std::to_string(carCount));
    drawCounter();

    gui::setContentColor(WHITE);
    label.fontStyle = gui::FontStyle::Normal;
    // Size, style and colour go back to plain here, because the steps below draw with this label
    // or copy it.
    label.fontSize = fontSize;

    if (Game::GameState() == Game::RUNNING) {
        drawTime();
        // Must run before the gaps, lap times and final-lap cue, which read what it records.
        observeRace();
        drawGaps();
        drawLapTimes();
        // The warning takes the place of the final-lap cue, so the two are never drawn together.
        if (m.IsWrongWay()) {
            fontSize = label.fontSize;
            label.fontSize = WRONG_WAY_SIZE;
            gui::label(wrongWayPos, m.wrongWayText);
        } else {
            drawFinalLapCue();
        }
    } else if (Game::GameState() == Game::START) {
        drawCountdown();
    }
    // Undoes the large size left by the warning or the countdown, which would otherwise spread to
    // other labels using this skin.
    label.fontSize = fontSize;
}

void InfoRenderer::drawCounter() {
    MenuRenderer& m = *menuRenderer;
    CarManager* cars = m.game ? m.game->carManager.get() : nullptr;
    // Before any progress record exists the player has the whole race ahead.
    int remaining = cars && !cars->carInfo.empty() ? cars->carInfo[0]->NumberRaces() : GameData::numberRaces;
    switch (GameData::selectedMode) {
    case GameData::TIME_TRIAL:
        gui::drawTexture(lapTextPos, m.lapImage);
        // In a three-lap race with 2 remaining this shows 1. Time trial shows the bare count, with
        // no total and no cap.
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
    // Used as the race clock, not as a frame step: it is subtracted from the whole duration below.
    float clock = menuRenderer->game ? menuRenderer->game->DeltaTime() : 0.0f;
    if (GameData::selectedMode == GameData::TIME_TRIAL || GameData::selectedMode == GameData::CHECK_POINT) {
        // Stops at zero once the time is used up.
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

void InfoRenderer::drawSpeedBar(float speed, float topSpeed) {
    if (!menuRenderer->speedBar) return;
    speedBarPos.width = speedBarWidth(speed, topSpeed);
    if (speedBarPos.width <= 0) return;
    gui::beginGroup(speedBarPos);
    gui::drawTexture(currentSpeedPos, menuRenderer->speedBar);
    gui::endGroup();
}

void InfoRenderer::observeRace() {
    MenuRenderer& m = *menuRenderer;
    CarManager* cars = m.game ? m.game->carManager.get() : nullptr;
    if (!cars || cars->carInfo.empty()) return;
    float clock = m.game->DeltaTime();
    // A GUI pass may run more than once a frame; the race moves once.
    if (clock == lastObserved_) return;
    lastObserved_ = clock;
    // Checkpoint races feed no laps, and drawLapTimes() skips that mode too.
    if (GameData::selectedMode != GameData::CHECK_POINT)
        lapBoard.observe(cars->carInfo[0]->NumberRaces(), GameData::numberRaces, clock);
    // The remaining distance is negated so that progress rises as a car advances: 900 left, then
    // 850, is recorded as -900, then -850.
    for (const auto& info : cars->carInfo)
        if (info) raceGaps.observe(info->id, clock, -info->RemainingDistance());
}

void InfoRenderer::drawGaps() {
    MenuRenderer& m = *menuRenderer;
    CarManager* cars = m.game ? m.game->carManager.get() : nullptr;
    if (!cars || cars->carInfo.empty()) return;
    const auto& order = cars->carDistance;
    int at = -1;
    // The player is the car with id 0; its index in the running order gives the neighbours on both
    // sides.
    for (size_t k = 0; k < order.size(); ++k)
        if (order[k] && order[k]->id == 0) at = static_cast<int>(k);
    if (at < 0) return;
    float clock = m.game->DeltaTime();
    // Must use the same negated scale as observeRace(), or lookups in the recorded histories would
    // not match.
    auto driven = [&](int id) {
        return id >= 0 && id < static_cast<int>(cars->carInfo.size()) && cars->carInfo[id]
                   ? -cars->carInfo[id]->RemainingDistance()
                   : 0.0f;
    };
    // A copy, so the changes below don't reach the shared skin.
    gui::GuiStyle style = gui::skin().label;
    style.fontSize = GAP_SIZE;
    style.fontStyle = gui::FontStyle::Italic;
    if (at > 0) {
        int ahead = order[at - 1]->id;
        // Asks how long ago the car ahead passed the player's present point: passed at 40.0 with
        // the clock at 41.4 gives +1.4. A negative answer means no such pass is on record, and
        // nothing is drawn.
        float gap = raceGaps.secondsSince(ahead, driven(0), clock);
        if (gap >= 0) {
            gui::drawTexture(aheadIconPos, m.aheadIcon);
            style.textColor = WHITE;
            std::string text = gapText(gap);
            if (text != "0.0") text.insert(text.begin(), '+'); // side by side has no sign
            gui::label(aheadPos, text, style);
        }
    }
    if (at + 1 < static_cast<int>(order.size())) {
        int behind = order[at + 1]->id;
        // The roles swap here: the player's own history is searched for the point where the car
        // behind is now.
        float gap = raceGaps.secondsSince(0, driven(behind), clock);
        if (gap >= 0) {
            gui::drawTexture(behindIconPos, m.behindIcon);
            style.textColor = ICE;
            std::string text = gapText(gap);
            if (text != "0.0") text.insert(text.begin(), '-');
            gui::label(behindPos, text, style);
        }
    }
}

void InfoRenderer::drawLapTimes() {
    if (GameData::selectedMode == GameData::CHECK_POINT || !lapBoard.onLap()) return;
    MenuRenderer& m = *menuRenderer;
    float clock = m.game ? m.game->DeltaTime() : 0.0f;
    gui::GuiStyle style = gui::skin().label;
    style.fontStyle = gui::FontStyle::Italic;
    style.fontSize = LAP_TIME_SIZE;
    style.textColor = WHITE;
    gui::label(lapTimePos, lapTimeText(lapBoard.currentLap(clock)), style);
    // Zero means no lap has been finished yet, so the caption and time stay hidden.
    if (lapBoard.bestLap() > 0) {
        gui::GuiStyle caption = style;
        caption.fontSize = CAPTION_SIZE;
        caption.fontStyle = gui::FontStyle::Bold;
        caption.textColor = CYAN;
        gui::label(bestCaptionPos, m.bestLapText, caption);
        style.textColor = ICE;
        gui::label(bestTimePos, lapTimeText(lapBoard.bestLap()), style);
    }
}

void InfoRenderer::drawFinalLapCue() {
    if (GameData::selectedMode != GameData::NORMAL) return;
    float clock = menuRenderer->game ? menuRenderer->game->DeltaTime() : 0.0f;
    if (!lapBoard.finalLapCue(clock)) return;
    // Fades out over its last half second.
    float left = LapBoard::FINAL_LAP_CUE - lapBoard.sinceFinalLap(clock);
    // With 0.25 s left the fade is 0.5; above half a second the clamp holds it at 1.
    float fade = std::clamp(left / 0.5f, 0.0f, 1.0f);
    gui::GuiStyle style = gui::skin().label;
    style.fontSize = FINAL_LAP_SIZE;
    style.fontStyle = gui::FontStyle::BoldAndItalic;
    style.alignment = gui::TextAnchor::MiddleCenter;
    style.textColor = Color{AMBER.r, AMBER.g, AMBER.b, fade};
    // The plate's own opacity is scaled by the same fade, so text and plate vanish together.
    style.backgroundColor = Color{PLATE.r, PLATE.g, PLATE.b, PLATE.a * fade};
    gui::label(finalLapPos, menuRenderer->finalLapText, style);
}

void InfoRenderer::drawCountdown() {
    gui::GuiStyle& label = gui::skin().label;
    label.fontSize = COUNTDOWN_SIZE;
    // Whole seconds elapsed: 0, 1 and 2 show 3, 2 and 1.
    int c = wholePart(menuRenderer->game ? menuRenderer->game->DeltaTime() : 0.0f);
    // The narrower 1 sits further right.
    Rect2D at = c == 2 ? Rect2D{375, 115, 200, 200} : Rect2D{350, 115, 200, 200};
    // The absolute value keeps a minus sign away if the clock runs past 3.
    gui::label(at, std::to_string(std::abs(3 - c)));
}

} // namespace nc
