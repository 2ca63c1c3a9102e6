#include "frontend/LoadingScreen.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Image.h"

namespace nc {

void LoadingScreen::onEnable() {
    if (async) return; // shown again while its load is under way
    if (!sceneName.empty() && !Engine::instance().scenes().hasScene(sceneName)) {
        // A window that can never finish would leave the player stuck behind it.
        Log::error("Loading window: there is no scene \"" + sceneName + "\"; the window closes");
        closeRequested_ = true;
        return;
    }
    startRoutine(LoadScene());
}

Routine LoadingScreen::LoadScene() {
    if (sceneName.empty()) co_return;
    async = Engine::instance().scenes().loadSceneAsync(sceneName);
    Log::info("start loading");
    // A named wait: GCC 12 destroys a temporary of the co_await expression a
    // second time when the scene (and this routine) goes away while it waits.
    WaitForSceneLoad wait{async};
    co_await wait;
}

void LoadingScreen::update() {
    if (closeRequested_) {
        closeRequested_ = false;
        gameObject()->setActive(false);
        return;
    }
    if (async && bar) bar->fillAmount = async->progress();
}

} // namespace nc
