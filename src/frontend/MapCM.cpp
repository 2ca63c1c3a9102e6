/*
 * Works out what a career level panel shows and does. Enabling it takes the mode and map from
 * CareerLevels, the rewards from CarManager and the stars from the profile, then applies the
 * unlock rule, which picks the play or lock button and the message held for later. A click opens
 * the alert with that message, or stores the level and moves on to the shop. Everything derives
 * from index, so set it before enabling the panel.
 */
#include "frontend/MapCM.h"

#include "data/ProfileManager.h"
#include "engine/core/GameObject.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/ui/Text.h"
#include "frontend/CareerMod.h"
#include "frontend/MapQR.h"
#include "frontend/SceneFlow.h"
#include "race/CarManager.h"
#include "race/CareerLevels.h"

namespace nc {

std::string MapCM::modeText(GameData::GAME_MODE mode) {
    switch (mode) {
    case GameData::TIME_TRIAL:
        return "计时赛";
    case GameData::CHECK_POINT:
        return "检查点赛";
    case GameData::NORMAL:
        break;
    }
    return "经典赛";
}

// Level 0 is always open. A starsNeeded of zero or more is compared with the total stars; a
// negative one asks for a star on the level before. For level 5 that is levelStars[4]: if it is 0
// or absent, the level is locked and the message says 5, the previous level counted from one.
MapCM::Lock MapCM::unlockRule(int level, int totalStars, const std::vector<int>& levelStars) {
    Lock lock;
    int needed = CareerLevels::level(level).starsNeeded;
    if (level == 0) return lock;
    if (needed >= 0) {
        lock.locked = totalStars < needed;
        if (lock.locked) lock.message = LOCKED_BY_STARS;
        return lock;
    }
    int before = level - 1;
    int stars = before >= 0 && before < static_cast<int>(levelStars.size())
                    ? levelStars[static_cast<size_t>(before)]
                    : 0;
    lock.locked = stars <= 0;
    if (lock.locked) lock.message = LOCKED_BY_LEVEL + std::to_string(level) + LOCKED_BY_LEVEL_END;
    return lock;
}

void MapCM::ChangeModeLabel() {
    mod = CareerLevels::level(index).mode;
    if (modeLabel) modeLabel->text = shown(modeText(mod));
}

void MapCM::changeMapName() {
    map = CareerLevels::panelMap(index);
}

int MapCM::calculateReward(int star) const {
    return CarManager::calculateReward(map, mod, star);
}

void MapCM::onEnable() {
    ProfileManager::init();
    // Mode and map must be set first, as calculateReward reads both.
    ChangeModeLabel();
    changeMapName();
    if (txtP1) txtP1->text = std::to_string(calculateReward(3));
    if (txtP2) txtP2->text = std::to_string(calculateReward(2));
    if (txtP3) txtP3->text = std::to_string(calculateReward(1));

    std::vector<int> levelStars;
    for (const auto& level : ProfileManager::userProfile->MapProfile())
        levelStars.push_back(level.LastReward());
    int own = index >= 0 && index < static_cast<int>(levelStars.size())
                  ? levelStars[static_cast<size_t>(index)]
                  : 0;
    MapQR::showStars(stras, own);

    Lock lock = unlockRule(index, ProfileManager::userProfile->Star(), levelStars);
    isLockedLevel = lock.locked;
    message = lock.message;
    if (btnPlay) btnPlay->setActive(!isLockedLevel);
    if (btnLock) btnLock->setActive(isLockedLevel);
}

void MapCM::OnClick(const std::string& action) {
    if (action == "PLAY") {
        // Without a CareerMod, or on a panel that isn't centred, PLAY does nothing.
        if (CareerMod::Instance && index == CareerMod::Instance->index) chooseMap();
    } else if (action == "LOCKED") {
        showLockedLevelWindow();
    }
}

void MapCM::showLockedLevelWindow() {
    if (AlertWindow) AlertWindow->setActive(true);
    if (!txtMessage) return;
    // Matches only at the start, so the star message takes the other branch.
    if (message.rfind(LOCKED_BY_LEVEL, 0) == 0) {
        // The level number stands between two phrases; each is put into the
        // player's language on its own.
        std::string number = message.substr(LOCKED_BY_LEVEL.size(), message.size() - LOCKED_BY_LEVEL.size() -
                                                                        LOCKED_BY_LEVEL_END.size());
        txtMessage->text = shown(LOCKED_BY_LEVEL) + number + shown(LOCKED_BY_LEVEL_END);
    } else {
        txtMessage->text = shown(message);
    }
}

void MapCM::chooseMap() {
    // Only the fields this level's mode uses; the others keep what they held.
    CareerLevels::apply(index);
    ProfileManager::init();
    // Reads the level back from GameData, so it must follow apply.
    ProfileManager::userProfile->setSelectedMap(GameData::level);
    PreferenceStore::instance().flush();
    SceneFlow::changeScene(LoadingWindow, SceneFlow::SHOP);
}

} // namespace nc
