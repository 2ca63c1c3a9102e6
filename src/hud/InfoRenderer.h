#pragma once

#include "engine/render/Canvas2D.h"
#include "hud/BaseMenu.h"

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

private:
    void drawCounter();
    void drawTime();
    void drawCountdown();
};

} // namespace nc
