#pragma once

#include "frontend/MapCarousel.h"

namespace nc {

// The career carousel: the 36 level panels, centred on the level last
// chosen, and the lock message window their lock buttons open.
class CareerMod : public MapCarousel {
public:
    inline static CareerMod* Instance = nullptr;
    GameObject* AlertWindow = nullptr;

    CareerMod() : MapCarousel(35) {}
    ~CareerMod() override;

    void awake() override;
    void start() override;
    // "BACK", "PLAY" (to the quick race), "SETTING", "ACHIVEMENTS", "SHOP",
    // "CLOSE_ALERT", "ADDCOIN"; anything else is ignored.
    void OnClick(const std::string& action) override;
};

} // namespace nc
