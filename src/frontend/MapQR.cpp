/*
 * Fills a quick-race panel's prizes and stars whenever it is enabled, and on PLAY applies its race
 * and opens the shop, with `index` choosing both the map and the profile entry.
 */
#include "frontend/MapQR.h"

#include "data/ProfileManager.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "frontend/QuickRace.h"
#include "frontend/SceneFlow.h"
#include "race/CarManager.h"
#include "race/CareerLevels.h"

namespace nc {

void MapQR::showStars(const std::vector<GameObject*>& icons, int stars) {
    // Hiding them all first clears stars left over from an earlier, higher count.
    for (GameObject* icon : icons)
        if (icon) icon->setActive(false);
    for (int i = 0; i < stars && i < static_cast<int>(icons.size()); ++i)
        if (icons[static_cast<size_t>(i)]) icons[static_cast<size_t>(i)]->setActive(true);
}

void MapQR::changeMapName() {
    map = CareerLevels::panelMap(index);
}

void MapQR::onEnable() {
    ProfileManager::init();
    changeMapName();
    ui::Text* const prizes[3] = {txtP1, txtP2, txtP3};
    for (int place = 1; place <= 3; ++place)
        if (prizes[place - 1]) prizes[place - 1]->text = std::to_string(CarManager::quickRaceReward(place));
    const auto& levels = ProfileManager::userProfile->MapProfile();
    // An index outside the profile's levels shows no stars instead of reading past the list.
    int stars = index >= 0 && index < static_cast<int>(levels.size())
                    ? levels[static_cast<size_t>(index)].LastReward()
                    : 0;
    showStars(stras, stars);
}

void MapQR::OnClick(const std::string& action) {
    if (action != "PLAY") return;
    // PLAY is ignored on a side panel or when there is no carousel.
    if (QuickRace::Instance && index == QuickRace::Instance->index) chooseMap();
}

// Looks the map up from `index` again, so it does not rely on `map` being current.
void MapQR::chooseMap() {
    // The mode stays the one chosen with the carousel's mode buttons.
    CareerLevels::applyQuickRace(CareerLevels::panelMap(index), GameData::selectedMode);
    SceneFlow::changeScene(LoadingWindow, SceneFlow::SHOP);
}

} // namespace nc
