#pragma once

#include "data/Profile.h"

namespace nc {

// The counters the achievements are judged from. Setters write at once;
// callers flush.
class AchievementProfile : public Profile {
public:
    inline static const std::string REACH_MAX_SPEED = "REACH_MAX_SPEED";
    inline static const std::string WIN_CAREER_WITHOUT_NITRO = "WIN_CAREER_WITHOUT_NITRO";
    inline static const std::string NUMBER_QUICK_RACE_WON = "NUMBER_QUICK_RACE_WON";
    inline static const std::string SHARE_FACEBOOK_TIME = "SHARE_FACEBOOK_TIME";
    inline static const std::string CONNECT_FACEBOOK = "CONNECT_FACEBOOK";

    // Writes the five entries in the order of the tags above, then flushes.
    void saveDefaultValue() override;
    void load() override;

    bool IsReachTopSpeed() const { return isReachTopSpeed; }
    void setIsReachTopSpeed(bool value);
    // True until a career race is won without nitro.
    bool IsNitroUsed() const { return isNitroUsed; }
    void setIsNitroUsed(bool value);
    int NumberQuickRaceWon() const { return numberQuickRaceWon; }
    void setNumberQuickRaceWon(int value);
    int ShareFacebookTime() const { return shareFacebookTime; }
    void setShareFacebookTime(int value);
    bool IsConnectFacebook() const { return isConnectFacebook; }
    void setIsConnectFacebook(bool value);

    // Whether achievement `id` (0..16) is reached, judged from these counters
    // and the user profile (see AchievementRules); false outside 0..16.
    bool isReachAchievement(int id) const;

private:
    bool isReachTopSpeed = false;
    bool isNitroUsed = true;
    int numberQuickRaceWon = 0;
    int shareFacebookTime = 0;
    bool isConnectFacebook = false;
};

} // namespace nc
