#include "frontend/SceneFlow.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/prefs/PreferenceStore.h"
#include "frontend/LoadingScreen.h"
#include "race/CareerLevels.h"
#include "race/GameData.h"

namespace nc {

std::string SceneFlow::raceScene(int map) {
    return RACE_PREFIX + std::to_string(GameData::getMapID(map));
}

std::string SceneFlow::selectedRaceScene() {
    return raceScene(GameData::selectedMap);
}

void SceneFlow::changeScene(GameObject* loadingWindow, const std::string& scene) {
    LoadingScreen::sceneName = scene;
    if (!loadingWindow || !loadingWindow->getComponent<LoadingScreen>()) {
        Log::error("No loading window in this scene; loading \"" + scene + "\" without one");
        Engine::instance().scenes().loadSceneAsync(scene);
        return;
    }
    loadingWindow->setActive(true);
}

void SceneFlow::loadImmediately(const std::string& scene) {
    Engine::instance().scenes().loadScene(scene);
}

void SceneFlow::leaveRace() {
    Time::setTimeScale(1);
    PreferenceStore::instance().flush();
}

void SceneFlow::home(GameObject* loadingWindow) {
    if (Engine::instance().scenes().hasScene(MAIN_MENU)) {
        changeScene(loadingWindow, MAIN_MENU);
        return;
    }
    Log::info("No \"" + MAIN_MENU + "\" scene yet: HOME quits the game");
    Engine::instance().requestQuit();
}

void SceneFlow::next(GameObject* loadingWindow, bool immediate) {
    std::string target = CAREER;
    if (!Engine::instance().scenes().hasScene(CAREER)) {
        int map = (GameData::getMapID(GameData::selectedMap) + 1) % GameData::MAP_COUNT;
        CareerLevels::applyQuickRace(static_cast<GameData::MAP_NAME>(map), GameData::selectedMode);
        // Boosts are bought for one race in the shop, which this skips.
        GameData::resetItem();
        target = raceScene(map);
        Log::info("No \"" + CAREER + "\" scene yet: NEXT starts a quick race on " + target);
    }
    if (immediate)
        loadImmediately(target);
    else
        changeScene(loadingWindow, target);
}

} // namespace nc
