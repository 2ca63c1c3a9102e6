#include "frontend/MainMenu.h"

#include "data/ProfileManager.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/platform/ADManager.h"
#include "engine/ui/Text.h"
#include "frontend/ResultTexts.h"
#include "frontend/SceneFlow.h"

namespace nc {

void MainMenu::start() {
    ProfileManager::init();
    if (audioSource) {
        audioSource->volume = ProfileManager::setttings->MusicVolume() / 100.0f;
        audioSource->play();
    }
    ResultTexts::fillWallet(m_TxtCash, m_TxtStar);
    if (ExitWindow) {
        GameObject* confirm = ExitWindow;
        ADManager::instance().exitPrompt = [confirm] { confirm->setActive(true); };
    }
}

void MainMenu::onDestroy() {
    // The window goes with the scene.
    if (ExitWindow) ADManager::instance().exitPrompt = nullptr;
}

void MainMenu::update() {
    // Not read while the break or the privacy page is over the menu: there the
    // key closes the page, not the game.
    bool back = ADManager::screenKeyUp(Key::Escape);
    bool confirm = ADManager::screenKeyUp(Key::Return) || ADManager::screenKeyUp(Key::KeypadEnter);
    if (!back && !confirm) return;
    // A scene change under way is not undone by a key.
    if (LoadingWindow && LoadingWindow->activeInHierarchy()) return;
    if (ExitWindow && ExitWindow->activeInHierarchy()) {
        // Escape cancels the question; Return takes its highlighted answer,
        // "NO", so a stray key never ends the game.
        OnClick("NO");
        return;
    }
    if (back) OnClick("EXIT");
}

void MainMenu::OnClick(const std::string& action) {
    if (action == "PLAY") {
        SceneFlow::loadImmediately(SceneFlow::CAREER);
    } else if (action == "SETTING") {
        SceneFlow::changeScene(LoadingWindow, "Setting");
    } else if (action == "ACHIVEMENTS") {
        SceneFlow::changeScene(LoadingWindow, "Achievement");
    } else if (action == "SHOP") {
        SceneFlow::changeScene(LoadingWindow, "Showroom");
    } else if (action == "EXIT") {
        ADManager::instance().exitGame();
    } else if (action == "YES") {
        Engine::instance().requestQuit();
    } else if (action == "NO") {
        if (ExitWindow) ExitWindow->setActive(false);
    } else if (action == "ADDCOIN") {
        ResultTexts::coinsForVideo(m_TxtCash, COIN_REWARD);
    }
}

void MainMenu::Yinsi() {
    ADManager::instance().yizc();
}

} // namespace nc
