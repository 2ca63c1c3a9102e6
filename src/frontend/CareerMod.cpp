/*
 * Publishes the carousel as Instance on awake, fills the screen on start and passes on the actions
 * it doesn't handle.
 */
#include "frontend/CareerMod.h"

#include "data/ProfileManager.h"
#include "engine/core/GameObject.h"
#include "frontend/SceneFlow.h"

namespace nc {

CareerMod::~CareerMod() {
    // A later carousel may already hold Instance, which must then stay.
    if (Instance == this) Instance = nullptr;
}

void CareerMod::awake() {
    Instance = this;
}

void CareerMod::start() {
    showWallet();
    playMusic();
    layOut(ProfileManager::userProfile->SelectedMap());
}

void CareerMod::OnClick(const std::string& action) {
    if (action == "CLOSE_ALERT") {
        if (AlertWindow) AlertWindow->setActive(false);
        return;
    }
    topBarAction(action, SceneFlow::QUICK_RACE);
}

} // namespace nc
