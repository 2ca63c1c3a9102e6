/*
 * Moves the game between scenes in one of two ways. changeScene hands the scene's name to
 * LoadingScreen and wakes the window, or starts a background load itself when there is no usable
 * window. loadImmediately asks for the swap directly and lays the loading picture over the
 * outgoing scene. The ways out of a race restore time and flush the store before either kind of
 * load begins.
 */
#include "frontend/SceneFlow.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/prefs/PreferenceStore.h"
#include "frontend/LoadingScreen.h"
#include "frontend/SceneLoader.h"
#include "race/GameData.h"

namespace nc {

std::string SceneFlow::raceScene(int map) {
    return GameData::raceSceneOf(map);
}

std::string SceneFlow::selectedRaceScene() {
    return raceScene(GameData::selectedMap);
}

void SceneFlow::changeScene(GameObject* loadingWindow, const std::string& scene) {
    // Set before the window is activated below, so the name is already in place when the window
    // wakes.
    LoadingScreen::sceneName = scene;
    if (!loadingWindow || !loadingWindow->getComponent<LoadingScreen>()) {
        Log::error("No loading window in this scene; loading \"" + scene + "\" without one");
        Engine::instance().scenes().loadSceneAsync(scene);
        return;
    }
    loadingWindow->setActive(true);
}

void SceneFlow::loadImmediately(const std::string& scene) {
    // A refused load puts up no picture, which would otherwise stay over the current scene and
    // take its presses.
    if (!Engine::instance().scenes().loadScene(scene)) return;
    // Built at the end of this frame: the frame shows the loading picture.
    if (SceneLoader* loader = SceneLoader::get()) loader->cover();
}

void SceneFlow::leaveRace() {
    Time::setTimeScale(1);
    PreferenceStore::instance().flush();
}

void SceneFlow::home(GameObject* loadingWindow) {
    changeScene(loadingWindow, MAIN_MENU);
}

bool SceneFlow::leaveRaceBy(const std::string& action, GameObject* loadingWindow) {
    if (action != "RESTART" && action != "HOME") return false;
    leaveRace();
    if (action == "RESTART")
        changeScene(loadingWindow, selectedRaceScene());
    else
        home(loadingWindow);
    return true;
}

void SceneFlow::next(GameObject* loadingWindow, bool immediate) {
    if (immediate)
        loadImmediately(CAREER);
    else
        changeScene(loadingWindow, CAREER);
}

} // namespace nc
