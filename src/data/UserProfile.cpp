#include "data/UserProfile.h"

#include "data/Saturating.h"
#include "engine/core/Log.h"
#include "engine/prefs/PreferenceStore.h"

namespace nc {

// Ids run upwards from 0, so carProfile[3] is built with id 3 and an id serves as an index.
UserProfile::UserProfile() {
    carProfile.reserve(CAR_COUNT);
    for (int id = 0; id < CAR_COUNT; ++id)
        carProfile.emplace_back(id);
    mapProfile.reserve(LEVEL_COUNT);
    for (int id = 0; id < LEVEL_COUNT; ++id)
        mapProfile.emplace_back(id);
}

void UserProfile::saveDefaultValue() {
    star = 0;
    cash = 0;
    selectedCar = 0;
    selectedMap = 0;
    setInt(STAR_TAG, star);
    setInt(CASH_TAG, cash);
    setInt(SELECTED_CAR_TAG, selectedCar);
    setInt(SELECTED_MAP, selectedMap);
    for (nc::CarProfile& car : carProfile)
        car.saveDefaultValue();
    for (nc::MapProfile& level : mapProfile)
        level.saveDefaultValue();
    PreferenceStore::instance().flush();
}

void UserProfile::load() {
    star = getInt(STAR_TAG);
    cash = getInt(CASH_TAG);
    selectedCar = getIndex(SELECTED_CAR_TAG, CAR_COUNT, 0);
    // Kept as stored: each carousel wraps it onto its own ring (past the end
    // the first panel, below it the last), and the two rings differ in length.
    selectedMap = getInt(SELECTED_MAP);
    for (nc::CarProfile& car : carProfile)
        car.load();
    for (nc::MapProfile& level : mapProfile)
        level.load();
}

void UserProfile::setStar(int value) {
    star = value;
    setInt(STAR_TAG, value);
}

void UserProfile::setCash(int value) {
    cash = value;
    setInt(CASH_TAG, value);
}

void UserProfile::addCash(int coins) {
    setCash(saturatingAdd(cash, coins));
}

void UserProfile::setSelectedCar(int value) {
    selectedCar = value;
    setInt(SELECTED_CAR_TAG, value);
}

void UserProfile::setSelectedMap(int value) {
    selectedMap = value;
    setInt(SELECTED_MAP, value);
}

// Recounts from zero instead of adding to star, so repeated calls agree: rewards of 3, 2 and
// otherwise 0 give 5 each time.
void UserProfile::calculateStar() {
    int sum = 0;
    for (const nc::MapProfile& level : mapProfile)
        sum = saturatingAdd(sum, level.LastReward());
    setStar(sum);
}

void UserProfile::calculateCarUnlocked() {
    // A stored index outside the roster (a damaged or edited store) counts as
    // an unowned car rather than reading past the array.
    const bool known = selectedCar >= 0 && selectedCar < static_cast<int>(carProfile.size());
    // The check uses the vector's real size, not CAR_COUNT, since setCarProfile() can replace the
    // array with one of another length.
    if (known && carProfile[static_cast<std::size_t>(selectedCar)].IsBought()) return;
    if (!known)
        Log::warning("Selected car " + std::to_string(selectedCar) + " does not exist; selecting car 0");
    setSelectedCar(0);
    PreferenceStore::instance().flush();
}

} // namespace nc
