#include "frontend/SplashScript.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Image.h"

namespace nc {

void SplashScript::start() {
    // The window keeps the size and mode the player chose: a desktop game
    // does not take the whole screen unasked.
    startRoutine(PlayMovie());
}

Routine SplashScript::PlayMovie() {
    if (sceneName.empty()) co_return;
    co_await WaitForSeconds{SHOW_SECONDS};
    Log::info("shoring level");
    if (!Engine::instance().scenes().hasScene(sceneName)) {
        Log::error("Splash: there is no scene \"" + sceneName + "\" to load");
        co_return;
    }
    async = Engine::instance().scenes().loadSceneAsync(sceneName);
    // A named wait (see LoadingScreen::LoadScene).
    WaitForSceneLoad wait{async};
    co_await wait;
}

void SplashScript::update() {
    if (async && bar) bar->fillAmount = async->progress();
}

} // namespace nc
