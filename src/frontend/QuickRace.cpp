/*
 * Adds race-mode selection to the shared carousel and publishes itself through Instance, which the
 * map panels read to find the centred index. Mode actions are handled here; the rest go to
 * topBarAction.
 */
#include "frontend/QuickRace.h"

#include "data/ProfileManager.h"
#include "engine/ui/Button.h"
#include "frontend/SceneFlow.h"

namespace nc {

QuickRace::~QuickRace() {
    // Clears the pointer only if it is still this object, so a carousel that has since replaced it
    // stays registered.
    if (Instance == this) Instance = nullptr;
}

void QuickRace::awake() {
    Instance = this;
}

void QuickRace::start() {
    // Goes first because it initialises the profile that layOut's argument is read from.
    playMusic();
    GameData::selectedMode = GameData::NORMAL;
    showWallet();
    layOut(ProfileManager::userProfile->SelectedMap());
    selectMode(GameData::NORMAL);
}

void QuickRace::selectMode(GameData::GAME_MODE mode) {
    GameData::selectedMode = mode;
    if (btnNormal) btnNormal->tint = mode == GameData::NORMAL ? SELECTED : DIMMED;
    if (btnCheckPoint) btnCheckPoint->tint = mode == GameData::CHECK_POINT ? SELECTED : DIMMED;
    if (btnTimeTrial) btnTimeTrial->tint = mode == GameData::TIME_TRIAL ? SELECTED : DIMMED;
}

void QuickRace::OnClick(const std::string& action) {
    if (action == "NORMAL")
        selectMode(GameData::NORMAL);
    else if (action == "CHECKPOINT")
        selectMode(GameData::CHECK_POINT);
    else if (action == "TIMETRIAL")
        selectMode(GameData::TIME_TRIAL);
    else
        topBarAction(action, SceneFlow::CAREER);
}

} // namespace nc
