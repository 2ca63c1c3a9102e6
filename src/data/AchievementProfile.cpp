/*
 * Keeps five achievement counters in memory and in the preference store side by side. Each setter
 * updates the member and its entry together, load() replaces the members with what is stored, and
 * saveDefaultValue() resets both. Judging the counters is left to AchievementRules.
 */
#include "data/AchievementProfile.h"

#include "engine/prefs/PreferenceStore.h"

namespace nc {

void AchievementProfile::saveDefaultValue() {
    numberQuickRaceWon = 0;
    isReachTopSpeed = false;
    // This flag works the other way round from the rest: it starts true, and false is what marks
    // achievement 11 as reached.
    isNitroUsed = true;
    shareFacebookTime = 0;
    isConnectFacebook = false;
    setBool(REACH_MAX_SPEED, isReachTopSpeed);
    setBool(WIN_CAREER_WITHOUT_NITRO, isNitroUsed);
    setInt(NUMBER_QUICK_RACE_WON, numberQuickRaceWon);
    setInt(SHARE_FACEBOOK_TIME, shareFacebookTime);
    setBool(CONNECT_FACEBOOK, isConnectFacebook);
    PreferenceStore::instance().flush();
}

// Only reads: the store is neither written nor flushed here.
void AchievementProfile::load() {
    isReachTopSpeed = getBool(REACH_MAX_SPEED);
    isNitroUsed = getBool(WIN_CAREER_WITHOUT_NITRO);
    numberQuickRaceWon = getInt(NUMBER_QUICK_RACE_WON);
    shareFacebookTime = getInt(SHARE_FACEBOOK_TIME);
    isConnectFacebook = getBool(CONNECT_FACEBOOK);
}

void AchievementProfile::setIsReachTopSpeed(bool value) {
    isReachTopSpeed = value;
    setBool(REACH_MAX_SPEED, value);
}

void AchievementProfile::setIsNitroUsed(bool value) {
    isNitroUsed = value;
    setBool(WIN_CAREER_WITHOUT_NITRO, value);
}

// Takes the new total, not an increment, so a caller adding a win passes the old count plus one.
void AchievementProfile::setNumberQuickRaceWon(int value) {
    numberQuickRaceWon = value;
    setInt(NUMBER_QUICK_RACE_WON, value);
}

void AchievementProfile::setShareFacebookTime(int value) {
    shareFacebookTime = value;
    setInt(SHARE_FACEBOOK_TIME, value);
}

void AchievementProfile::setIsConnectFacebook(bool value) {
    isConnectFacebook = value;
    setBool(CONNECT_FACEBOOK, value);
}

} // namespace nc
