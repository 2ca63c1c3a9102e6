/*
 * Holds one car's purchase, color and four upgrade levels, in memory and in the preference store.
 * Every entry's key is built from a tag and the car's id, so the id must be set before anything is
 * loaded or saved. Setters write through to the store at once, while load() brings out-of-range
 * upgrade levels back into range.
 */
#include "data/CarProfile.h"

#include "engine/core/Log.h"
#include "race/GameData.h"

#include <algorithm>

namespace nc {

namespace {

// A stored 7 reads as 5 and a stored -2 as 0, each with a warning. The stored entry itself is not
// corrected, so the warning returns on the next load.
int clampedLevel(int level, const std::string& tag) {
    const int clamped = std::clamp(level, 0, CarProfile::MAX_UPGRADE_LEVEL);
    if (clamped != level)
        Log::warning("Profile entry \"" + tag + "\" holds upgrade level " + std::to_string(level) +
                     "; it reads as " + std::to_string(clamped));
    return clamped;
}

} // namespace

void CarProfile::saveDefaultValue() {
    // Car 0 is the one the player starts with; the others must be bought.
    isBought = id == 0;
    color = defaultColor();
    acceleration = 0;
    speed = 0;
    handling = 0;
    nitro = 0;
    setBool(idTag(BOUGHT_TAG, id), isBought);
    setInt(idTag(ACCELERATION_TAG, id), acceleration);
    setInt(idTag(SPEED_TAG, id), speed);
    setInt(idTag(HANDLING_TAG, id), handling);
    setInt(idTag(NITRO_TAG, id), nitro);
    setInt(idTag(COLOR_TAG, id), color);
}

void CarProfile::load() {
    isBought = getBool(idTag(BOUGHT_TAG, id));
    acceleration = clampedLevel(getInt(idTag(ACCELERATION_TAG, id)), idTag(ACCELERATION_TAG, id));
    speed = clampedLevel(getInt(idTag(SPEED_TAG, id)), idTag(SPEED_TAG, id));
    handling = clampedLevel(getInt(idTag(HANDLING_TAG, id)), idTag(HANDLING_TAG, id));
    nitro = clampedLevel(getInt(idTag(NITRO_TAG, id)), idTag(NITRO_TAG, id));
    // The color is an index, so it is read with the number of colors and a default to go with it.
    color = getIndex(idTag(COLOR_TAG, id), GameData::COLOR_COUNT, defaultColor());
}

void CarProfile::setIsBought(bool value) {
    isBought = value;
    setBool(idTag(BOUGHT_TAG, id), value);
}

// Stored as given: the range is applied in load(), not here, so callers must keep upgrade levels
// within 0..MAX_UPGRADE_LEVEL. The same goes for the next three setters.
void CarProfile::setAcceleration(int value) {
    acceleration = value;
    setInt(idTag(ACCELERATION_TAG, id), value);
}

void CarProfile::setSpeed(int value) {
    speed = value;
    setInt(idTag(SPEED_TAG, id), value);
}

void CarProfile::setHandling(int value) {
    handling = value;
    setInt(idTag(HANDLING_TAG, id), value);
}

void CarProfile::setNitro(int value) {
    nitro = value;
    setInt(idTag(NITRO_TAG, id), value);
}

void CarProfile::setColor(int value) {
    color = value;
    setInt(idTag(COLOR_TAG, id), value);
}

} // namespace nc
