#pragma once

#include "engine/render/Canvas2D.h"
#include "hud/BaseMenu.h"
#include "hud/LapBoard.h"
#include "hud/RaceGaps.h"

#include <string>

namespace nc {

// The race information page: banner, speedometer and speed, the player's
// position, the lap or checkpoint counter, the nitro gauge, the race time,
// the "Wrong Way" warning and the countdown digits.
class InfoRenderer : public BaseMenu {
public:
    Rect2D wrongWayPos{160, 200, 500, 200};
    Rect2D orderPos{180, 50, 200, 100};
    Rect2D lapPos{575, 50, 200, 50};
    Rect2D speedPos{370, 35, 100, 100};
    Rect2D timePos{385, 80, 100, 100};
    Rect2D nitroBarPos;     // the gauge's clipping area; its width follows the charge
    Rect2D currentNitroPos; // the gauge image inside the clipping area
    Rect2D topMenuPos;
    Rect2D speedMeterPos;
    Rect2D lapTextPos;
    Rect2D orderTextPos;
    int fontSize = 0;
    int numberRaces = 0; // the lap number last shown

    // What a racer reads at a glance, beside the pod: the gaps to the cars
    // ahead and behind (left, by the position) and the lap under way with the
    // best lap (right, by the lap counter); the final-lap cue in the middle;
    // the live speed bar under the clock.
    Rect2D aheadPos{252, 28, 72, 22};
    Rect2D behindPos{252, 52, 72, 22};
    Rect2D aheadIconPos{239, 34, 10, 10};
    Rect2D behindIconPos{239, 58, 10, 10};
    Rect2D lapTimePos{482, 28, 92, 22};
    Rect2D bestCaptionPos{482, 56, 34, 16};
    Rect2D bestTimePos{514, 52, 62, 22};
    Rect2D finalLapPos{250, 140, 300, 56};
    Rect2D speedBarPos;     // the lit segments' clipping area; its width follows the speed
    Rect2D currentSpeedPos; // the lit segments inside it
    LapBoard lapBoard;
    RaceGaps raceGaps;
    static constexpr int GAP_SIZE = 17;
    static constexpr int LAP_TIME_SIZE = 17;
    static constexpr int CAPTION_SIZE = 11;
    static constexpr int FINAL_LAP_SIZE = 40;

    static constexpr int NUMBER_SIZE = 25;
    static constexpr int TIME_SIZE = 30;
    static constexpr int WRONG_WAY_SIZE = 60;
    static constexpr int COUNTDOWN_SIZE = 200;

    explicit InfoRenderer(MenuRenderer* menuRenderer);

    void render() override;

    // The speedometer's number: whole metres per second × 3; "0" for a
    // speed that is not a number or below zero.
    static std::string speedText(float currentSpeed);
    // Width of the gauge's visible part for a charge of 0..100.
    float nitroWidth(float charge) const;
    // Width of the speed bar's lit part: whole segments, all of them at the
    // nitro top speed (1.5 × the car's own), none at rest.
    float speedBarWidth(float speed, float topSpeed) const;
    // A lap time as minutes, seconds and tenths: 83.46 s shows 1:23.4.
    static std::string lapTimeText(float seconds);
    // A gap to the nearest tenth, with minutes from a minute on: 1.44 shows 1.4, 75 shows 1:15.0.
    static std::string gapText(float seconds);

private:
    void drawCounter();
    void drawTime();
    void drawCountdown();
    void drawSpeedBar(float speed, float topSpeed);
    // Feeds the lap board and the gaps from this frame's race.
    void observeRace();
    void drawGaps();
    void drawLapTimes();
    void drawFinalLapCue();
    float lastObserved_ = -1;
};

} // namespace nc
