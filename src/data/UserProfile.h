#pragma once

#include "data/CarProfile.h"
#include "data/MapProfile.h"
#include "data/Profile.h"

#include <vector>

namespace nc {

// Stars, cash and selections, with one CarProfile per car and one MapProfile
// per career level (index = ID). Setters write at once; callers flush.
//
// Note: the members CarProfile() and MapProfile() share their names with the
// classes, so inside this class the types are spelt nc::CarProfile and
// nc::MapProfile.
class UserProfile : public Profile {
public:
    inline static const std::string STAR_TAG = "star";
    inline static const std::string CASH_TAG = "cash";
    inline static const std::string SELECTED_CAR_TAG = "selectedCar";
    inline static const std::string SELECTED_MAP = "selectedMap";

    // Cars with a profile (the race controller's car count) and career levels.
    static constexpr int CAR_COUNT = 10;
    static constexpr int LEVEL_COUNT = 36;

    // Builds the car and level profiles; reads and writes nothing.
    UserProfile();

    // Writes star, cash, selectedCar, selectedMap, then every car's and every
    // level's defaults in index order, then flushes.
    void saveDefaultValue() override;
    void load() override;

    int Star() const { return star; }
    void setStar(int value);
    int Cash() const { return cash; }
    void setCash(int value);
    // Cash + coins, held at the ends of int rather than wrapping (written, not flushed).
    void addCash(int coins);
    int SelectedCar() const { return selectedCar; }
    void setSelectedCar(int value);
    // The career level chosen last, as stored: it may lie outside 0..35 in a
    // damaged or edited save, and the carousels wrap it onto their rings.
    int SelectedMap() const { return selectedMap; }
    void setSelectedMap(int value);

    // The arrays themselves; replacing them writes nothing.
    std::vector<nc::CarProfile>& CarProfile() { return carProfile; }
    const std::vector<nc::CarProfile>& CarProfile() const { return carProfile; }
    void setCarProfile(std::vector<nc::CarProfile> value) { carProfile = std::move(value); }
    std::vector<nc::MapProfile>& MapProfile() { return mapProfile; }
    const std::vector<nc::MapProfile>& MapProfile() const { return mapProfile; }
    void setMapProfile(std::vector<nc::MapProfile> value) { mapProfile = std::move(value); }

    // Star := the sum of every level's LastReward (written, not flushed).
    void calculateStar();
    // When the selected car is not owned (or is no car at all), selects car 0
    // and flushes; otherwise does nothing.
    void calculateCarUnlocked();

private:
    int star = 0;
    int cash = 0;
    int selectedCar = 0;
    int selectedMap = 0;
    std::vector<nc::CarProfile> carProfile;
    std::vector<nc::MapProfile> mapProfile;
};

} // namespace nc
