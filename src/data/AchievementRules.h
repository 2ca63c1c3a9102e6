#pragma once

namespace nc {

class AchievementProfile;
class CarProfile;
class UserProfile;

// How far the player is towards one achievement: reached when current >= target.
struct AchievementProgress {
    int current = 0;
    int target = 0;
    bool reached() const { return target > 0 && current >= target; }
};

// The seventeen achievements, judged on demand from the profiles in memory:
// nothing is stored as unlocked and reaching one grants nothing.
//
//  0 a career level won        6 a car with an upgrade      12 2 cars fully upgraded
//  1 a car besides the first   7 a car fully upgraded       13 5 cars fully upgraded
//  2 5 cars owned              8 10 quick races won         14 10 cars fully upgraded
//  3 all 10 cars owned         9 50 quick races won         15 3 shares
//  4 3 stars on all 36 levels 10 100 quick races won        16 an account connected
//  5 the top-speed mark       11 a career win without nitro
class AchievementRules {
public:
    static constexpr int COUNT = 17;
    static constexpr int MAX_UPGRADE = 5;

    // Stops as soon as the answer is known; false outside 0..COUNT-1.
    static bool isReached(int id, const UserProfile& user, const AchievementProfile& counters);
    // The count behind the rule; {0, 0} outside 0..COUNT-1.
    static AchievementProgress progress(int id, const UserProfile& user, const AchievementProfile& counters);
    // All four upgrade levels at the top.
    static bool isFullyUpgraded(const CarProfile& car);
};

} // namespace nc
