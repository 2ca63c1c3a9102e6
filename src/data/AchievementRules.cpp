/*
 * Judges the achievements from the user profile and the counters, in two parallel switches over
 * the same IDs. isReached() answers yes or no, while progress() gives the count and target behind
 * the answer. Car rules share the small tests below, either through atLeastCars(), which stops
 * early, or countCars(), which looks at the whole list. Nothing is modified or cached, so each
 * call reflects the profiles as they are at that moment.
 */
#include "data/AchievementRules.h"

#include "data/AchievementProfile.h"
#include "data/ProfileManager.h"
#include "data/UserProfile.h"

#include <algorithm>
#include <functional>

namespace nc {

namespace {

// True once `wanted` cars pass the test (stops there).
bool atLeastCars(const UserProfile& user, int wanted, const std::function<bool(const CarProfile&)>& test,
                 int firstCar = 0) {
    // The counter moves only for cars that pass the test, because && skips ++found otherwise. With
    // wanted = 2 the second match returns at once. A list that is empty or shorter than firstCar
    // gives false.
    int found = 0;
    const auto& cars = user.CarProfile();
    for (std::size_t i = static_cast<std::size_t>(firstCar); i < cars.size(); ++i)
        if (test(cars[i]) && ++found >= wanted) return true;
    return false;
}

// Goes through the whole list, since progress needs the real number even beyond the target.
int countCars(const UserProfile& user, const std::function<bool(const CarProfile&)>& test, int firstCar = 0) {
    const auto& cars = user.CarProfile();
    int n = 0;
    for (std::size_t i = static_cast<std::size_t>(firstCar); i < cars.size(); ++i)
        n += test(cars[i]) ? 1 : 0;
    return n;
}

bool owned(const CarProfile& car) {
    return car.IsBought();
}

// One level above 0 in any of the four is enough.
bool upgraded(const CarProfile& car) {
    return car.Acceleration() > 0 || car.Speed() > 0 || car.Handling() > 0 || car.Nitro() > 0;
}

} // namespace

// Compares for equality, so levels 5, 5, 5, 4 do not count as full.
bool AchievementRules::isFullyUpgraded(const CarProfile& car) {
    return car.Acceleration() == MAX_UPGRADE && car.Speed() == MAX_UPGRADE && car.Handling() == MAX_UPGRADE &&
           car.Nitro() == MAX_UPGRADE;
}

bool AchievementRules::isReached(int id, const UserProfile& user, const AchievementProfile& counters) {
    const auto& levels = user.MapProfile();
    switch (id) {
    case 0:
        // Any reward other than 0 counts as a win; with no levels the answer is false.
        return std::any_of(levels.begin(), levels.end(),
                           [](const MapProfile& l) { return l.LastReward() != 0; });
    case 1:
        // Starts at car 1, because car 0 is already bought in a default profile.
        return atLeastCars(user, 1, owned, 1);
    case 2:
        return atLeastCars(user, 5, owned);
    case 3:
        return atLeastCars(user, 10, owned);
    case 4:
        // A single level with a reward of 2 fails this. all_of is true for an empty list, so the
        // levels must be filled before the rule is asked.
        return std::all_of(levels.begin(), levels.end(),
                           [](const MapProfile& l) { return l.LastReward() == 3; });
    case 5:
        return counters.IsReachTopSpeed();
    case 6:
        return atLeastCars(user, 1, upgraded);
    case 7:
        return atLeastCars(user, 1, isFullyUpgraded);
    case 8:
        // Above 9 means the tenth win, the same limit as the target of 10 in progress().
        return counters.NumberQuickRaceWon() > 9;
    case 9:
        return counters.NumberQuickRaceWon() > 49;
    case 10:
        return counters.NumberQuickRaceWon() > 99;
    // Rows 11 to 16 light on what their names and descriptions ask for.
    case 11:
        return !counters.IsNitroUsed();
    case 12:
        return atLeastCars(user, 2, isFullyUpgraded);
    case 13:
        return atLeastCars(user, 5, isFullyUpgraded);
    case 14:
        return atLeastCars(user, 10, isFullyUpgraded);
    case 15:
        return counters.ShareFacebookTime() > 2;
    case 16:
        return counters.IsConnectFacebook();
    default:
        return false;
    }
}

// Follows isReached() case by case, so a limit changed in one must be changed in the other. Counts
// are not capped: seven levels won give {7, 1} for ID 0, and the caller decides how to show that.
AchievementProgress AchievementRules::progress(int id, const UserProfile& user,
                                               const AchievementProfile& counters) {
    const auto& levels = user.MapProfile();
    auto levelsWith = [&](const std::function<bool(int)>& test) {
        return static_cast<int>(std::count_if(levels.begin(), levels.end(),
                                              [&](const MapProfile& l) { return test(l.LastReward()); }));
    };
    int quick = counters.NumberQuickRaceWon();
    switch (id) {
    case 0:
        return {levelsWith([](int r) { return r != 0; }), 1};
    case 1:
        return {countCars(user, owned, 1), 1};
    case 2:
        return {countCars(user, owned), 5};
    case 3:
        return {countCars(user, owned), 10};
    case 4:
        // The target is the number of levels in the profile, so 20 levels at 3 out of 36 give {20,
        // 36}.
        return {levelsWith([](int r) { return r == 3; }), static_cast<int>(levels.size())};
    case 5:
        return {counters.IsReachTopSpeed() ? 1 : 0, 1};
    case 6:
        return {countCars(user, upgraded), 1};
    case 7:
        return {countCars(user, isFullyUpgraded), 1};
    case 8:
        return {quick, 10};
    case 9:
        return {quick, 50};
    case 10:
        return {quick, 100};
    case 11:
        // Turns the inverted flag into a count: still true means 0 of 1.
        return {counters.IsNitroUsed() ? 0 : 1, 1};
    case 12:
        return {countCars(user, isFullyUpgraded), 2};
    case 13:
        return {countCars(user, isFullyUpgraded), 5};
    case 14:
        return {countCars(user, isFullyUpgraded), 10};
    case 15:
        return {counters.ShareFacebookTime(), 3};
    case 16:
        return {counters.IsConnectFacebook() ? 1 : 0, 1};
    default:
        return {};
    }
}

bool AchievementProfile::isReachAchievement(int id) const {
    // Until a user profile is loaded, every ID reads as not reached.
    if (!ProfileManager::userProfile) return false;
    return AchievementRules::isReached(id, *ProfileManager::userProfile, *this);
}

} // namespace nc
