#include "frontend/PauseMenu.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/ADManager.h"
#include "engine/prefs/PreferenceStore.h"
#include "frontend/ResultTexts.h"
#include "frontend/SceneFlow.h"
#include "hud/MenuRenderer.h"
#include "race/Game.h"

namespace nc {

void PauseMenu::onEnable() {
    openedFrame_ = Time::frameCount();
    ResultTexts::fillWallet(m_TxtCash, m_TxtStar);
}

void PauseMenu::onUiPass() {
    if (!ADManager::screenKeyUp(Key::Escape)) return;
    // The release that opened this screen (the HUD pauses on it earlier in
    // the same frame) must not close it again; nor may a key undo a scene
    // change under way.
    if (Time::frameCount() == openedFrame_) return;
    if (LoadingWindow && LoadingWindow->activeInHierarchy()) return;
    OnClick("RESUME");
}

Game* PauseMenu::game() const {
    if (menuRenderer && menuRenderer->game) return menuRenderer->game;
    GameObject* manager = GameObject::find("GameManager");
    return manager ? manager->getComponent<Game>() : nullptr;
}

void PauseMenu::OnClick(const std::string& action) {
    if (action == "RESUME") {
        PreferenceStore::instance().flush();
        if (Game* g = game())
            g->resumeGame();
        else
            Log::error("Pause screen: no race controller to resume");
    } else {
        SceneFlow::leaveRaceBy(action, LoadingWindow);
    }
    // "RATE" and "MORE" have nowhere to go yet; other actions are not this screen's.
}

} // namespace nc
