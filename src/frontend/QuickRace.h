#pragma once

#include "engine/core/Math.h"
#include "frontend/MapCarousel.h"
#include "race/GameData.h"

namespace nc {

namespace ui {
class Button;
}

// The quick-race carousel: the six map panels and the three race-mode
// buttons; the chosen mode's button is lit, the others dimmed.
class QuickRace : public MapCarousel {
public:
    static constexpr Color SELECTED{1, 1, 1, 1};
    static constexpr Color DIMMED{96 / 255.0f, 83 / 255.0f, 83 / 255.0f, 1};

    inline static QuickRace* Instance = nullptr;
    ui::Button* btnNormal = nullptr;
    ui::Button* btnCheckPoint = nullptr;
    ui::Button* btnTimeTrial = nullptr;

    QuickRace() : MapCarousel(5) {}
    ~QuickRace() override;

    void awake() override;
    void start() override;
    // "BACK", "PLAY" (to the career), "SETTING", "ACHIVEMENTS", "SHOP",
    // "ADDCOIN", and the modes "NORMAL", "CHECKPOINT", "TIMETRIAL"; anything
    // else is ignored.
    void OnClick(const std::string& action) override;

private:
    void selectMode(GameData::GAME_MODE mode);
};

} // namespace nc
