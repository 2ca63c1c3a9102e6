/*
 * Keeps a level's best reward in lastReward and the store; load() must come first, because
 * setLastReward() compares with the field.
 */
#include "data/MapProfile.h"

namespace nc {

void MapProfile::saveDefaultValue() {
    lastReward = 0;
    setInt(idTag(LAST_REWARD_TAG, id), lastReward);
}

void MapProfile::load() {
    lastReward = getInt(idTag(LAST_REWARD_TAG, id));
}

void MapProfile::setLastReward(int value) {
    if (value <= lastReward) return;
    lastReward = value;
    setInt(idTag(LAST_REWARD_TAG, id), value);
}

} // namespace nc
