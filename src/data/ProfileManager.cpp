/*
 * Creates the settings, user and achievement profiles, fills them from the preference store or
 * with defaults, and applies the drawing quality. The public statics only point at the objects;
 * owned() holds them. init() takes one of three paths: defaults for an empty store, only the
 * missing entries for a store that holds data but is marked as a first run, and a plain load
 * otherwise. The quality comes last because it is read from the filled settings.
 */
#include "data/ProfileManager.h"

#include "engine/prefs/PreferenceStore.h"
#include "engine/render/QualitySettings.h"

#include <memory>

namespace nc {

namespace {

struct Owned {
    std::unique_ptr<Settings> settings;
    std::unique_ptr<UserProfile> user;
    std::unique_ptr<AchievementProfile> achievements;
};

Owned& owned() {
    static Owned profiles;
    return profiles;
}

} // namespace

void ProfileManager::init() {
    // All three pointers set means an earlier call did the work; running on would replace the
    // objects that callers already point to.
    if (setttings && userProfile && achievementProfile) return;

    Owned& o = owned();
    o.settings = std::make_unique<Settings>();
    o.user = std::make_unique<UserProfile>();
    o.achievements = std::make_unique<AchievementProfile>();
    setttings = o.settings.get();
    userProfile = o.user.get();
    achievementProfile = o.achievements.get();

    PreferenceStore& store = PreferenceStore::instance();
    // The marker is itself an entry, so it is taken off the count: a store with the marker and 40
    // others holds 40, and one with only the marker still counts as empty.
    const std::size_t marker = store.hasKey(Profile::FIRST_TIME_TAG) ? 1 : 0;
    const std::size_t held = store.entryCount() - marker;
    if (Profile::isFirstTime() && held == 0) {
        setttings->saveDefaultValue();
        userProfile->saveDefaultValue();
        achievementProfile->saveDefaultValue();
        // Comes after the defaults, so a run that ends before this still looks like a first run,
        // and the next start fills in what is missing.
        Profile::saveFirstTime(false);
    } else if (Profile::isFirstTime()) {
        // The marker says "first run" (missing, 1 or damaged) but the save
        // holds entries: a damaged marker, or a first run that ended while its
        // defaults were written. Nothing there is reset; only the entries
        // missing altogether get their starting values.
        store.keepCopyBeforeOverwrite("before-defaults",
                                      "the first-run marker is missing or damaged but the store holds " +
                                          std::to_string(held) +
                                          " entries; they are kept and only missing entries get their "
                                          "starting values");
        store.setOnlyAddingEntries(true);
        setttings->saveDefaultValue();
        userProfile->saveDefaultValue();
        achievementProfile->saveDefaultValue();
        // Must be off before saveFirstTime below, which has to overwrite a marker that may already
        // exist.
        store.setOnlyAddingEntries(false);
        // saveDefaultValue also put the defaults into the fields in memory, so the entries that
        // were kept have to be read back.
        setttings->load();
        userProfile->load();
        achievementProfile->load();
        Profile::saveFirstTime(false);
    } else {
        setttings->load();
        userProfile->load();
        achievementProfile->load();
    }

    applyGraphicsQuality();
}

int ProfileManager::addCash(int amount) {
    init();
    userProfile->addCash(amount);
    // Read back from the profile, so the caller shows what is really held.
    return userProfile->Cash();
}

namespace {
// Any negative value means that no level is forced.
int forcedQualityLevel = -1;
}

void ProfileManager::forceQualityLevel(int level) {
    forcedQualityLevel = level;
}

void ProfileManager::applyGraphicsQuality() {
    // This branch does not touch setttings and so works before init(); the one below needs the
    // profiles to exist.
    if (forcedQualityLevel >= 0) {
        QualitySettings::setQualityLevel(forcedQualityLevel);
        QualitySettings::setAntiAliasing(QualitySettings::level(forcedQualityLevel).defaultAntiAliasing);
        return;
    }
    const std::string wanted = qualityNameFor(setttings->GraphicsQualitiy());
    // Several levels may share the name; they are applied in turn and the last one stays. With no
    // match, both the level and the anti-aliasing are left as they were.
    for (int level : qualityLevelsNamed(QualitySettings::names(), wanted)) {
        QualitySettings::setQualityLevel(level, true);
        QualitySettings::setAntiAliasing(wanted == "Simple" ? 2 : 0);
    }
}

void ProfileManager::resetForTests() {
    // The pointers are cleared before the objects go, so none is left dangling. A forced quality
    // level is kept.
    setttings = nullptr;
    userProfile = nullptr;
    achievementProfile = nullptr;
    owned() = Owned{};
}

std::string ProfileManager::qualityNameFor(int graphicsQualitiy) {
    switch (graphicsQualitiy) {
    case 0:
        return "Fastest";
    case 2:
        return "Fantastic";
    // Takes 1 and any value out of range, so a damaged setting still names a level.
    default:
        return "Simple";
    }
}

std::vector<int> ProfileManager::qualityLevelsNamed(const std::vector<std::string>& names,
                                                    std::string_view wanted) {
    std::vector<int> found;
    // Case counts, outer spaces do not: "Simple" in {"Fastest", "Simple ", " Simple"} gives {1,
    // 2}.
    for (std::size_t i = 0; i < names.size(); ++i)
        if (Profile::trimmed(names[i]) == wanted) found.push_back(static_cast<int>(i));
    return found;
}

} // namespace nc
