#pragma once

#include "data/AchievementProfile.h"
#include "data/Settings.h"
#include "data/UserProfile.h"

#include <string>
#include <string_view>
#include <vector>

namespace nc {

// The process-wide profiles. The statics are plain pointers to objects that
// ProfileManager owns; they are null until init() and then live (and keep
// their address) for the rest of the process. Main thread only.
//
//   ProfileManager::init();
//   ProfileManager::userProfile->setCash(ProfileManager::userProfile->Cash() + 100);
//   PreferenceStore::instance().flush();
class ProfileManager {
public:
    inline static Settings* setttings = nullptr;
    inline static UserProfile* userProfile = nullptr;
    inline static AchievementProfile* achievementProfile = nullptr;

    // Once per process: creates the profiles, writes the defaults (first run)
    // or loads them, then switches the engine's quality level to the stored
    // graphics quality. Later calls return at once.
    static void init();

    // Adds to the player's cash (the profiles made first if need be) and
    // returns the new total, for the screens that show it.
    static int addCash(int amount);

    // Drops the profiles so that the next init() starts over (tests only).
    static void resetForTests();

    // A quality level that the command line forces over the settings (-1:
    // the settings' own). Applied by the next applyGraphicsQuality().
    static void forceQualityLevel(int level);
    // The one place the drawing quality is set: the forced level with its own
    // anti-aliasing, else the settings' level with 2 samples at "Simple" and
    // none at the others.
    static void applyGraphicsQuality();

    // The engine quality-level name for a graphics quality: 0 "Fastest",
    // 2 "Fantastic", anything else "Simple".
    static std::string qualityNameFor(int graphicsQualitiy);
    // Indexes of every level whose name, trimmed of surrounding white space,
    // equals `wanted`, first to last.
    static std::vector<int> qualityLevelsNamed(const std::vector<std::string>& names,
                                               std::string_view wanted);
};

} // namespace nc
