/*
 * Checks how the saved game is created, loaded and changed through ProfileManager and the
 * settings, user and achievement profiles it holds. Values travel from a profile setter into the
 * preference store, reach the disk on a flush, and come back when init runs after restartProcess.
 * Many tests therefore follow the order init, change, flush, restart, init, and compare the
 * profile in memory with the file on disk. Leaving out the flush or the restart changes what is
 * being proved, because a second init in the same process keeps the profiles it already has.
 */
#include "StoreFixture.h"

#include "data/ProfileManager.h"
#include "engine/render/QualitySettings.h"

#include <map>

namespace nc {
namespace {

using test::StoreFixture;

// Every tag the game stores, with the text form of its default.
std::map<std::string, std::string> defaultEntries() {
    // These 14 fixed tags, 6 for each of 10 cars and 1 for each of 36 levels make the 110 entries
    // the tests expect: 14 + 60 + 36. A new stored tag has to be added here and in the counts
    // below.
    std::map<std::string, std::string> e = {
        {"sound", "100"},
        {"music", "100"},
        {"sensitivity", "100"},
        {"graphics", "1"},
        {"vibrate", "1"},
        {"star", "0"},
        {"cash", "0"},
        {"selectedCar", "0"},
        {"selectedMap", "0"},
        {"REACH_MAX_SPEED", "0"},
        {"WIN_CAREER_WITHOUT_NITRO", "1"},
        {"NUMBER_QUICK_RACE_WON", "0"},
        {"SHARE_FACEBOOK_TIME", "0"},
        {"CONNECT_FACEBOOK", "0"},
    };
    // Built with emplace and a char prefix: GCC 12's -Wrestrict misfires on
    // "literal" + std::string and on assigning a literal to a new map entry
    // once optimised.
    for (int car = 0; car < 10; ++car) {
        // The number is part of the tag, so car 3 owns isBought_3, speed_3 and color_3.
        const std::string id = '_' + std::to_string(car);
        e.emplace("isBought" + id, car == 0 ? "1" : "0");
        for (const char* tag : {"acceleration", "speed", "handling", "nitro"})
            e.emplace(tag + id, "0");
        // Car 0 starts with colour 9 and the others with their own number, so cars 0 and 9 share a
        // default colour.
        e.emplace("color" + id, std::to_string(car == 0 ? 9 : car));
    }
    for (int level = 0; level < 36; ++level)
        e.emplace("LastReward_" + std::to_string(level), "0");
    return e;
}

class ProfileManagerTest : public StoreFixture {};

TEST_F(ProfileManagerTest, FirstRunWritesExactlyTheDefaults) {
    ProfileManager::init();

    const auto doc = fileDocument();
    EXPECT_EQ(doc["int"], (nlohmann::json{{"isFirstTime", 0}}));
    const auto expected = defaultEntries();
    ASSERT_EQ(expected.size(), 110u);
    // The size is checked before decrypting, because two stored keys that decrypt to the same tag
    // would collapse into one map entry and hide a duplicate.
    ASSERT_EQ(doc["text"].size(), 110u);
    std::map<std::string, std::string> decrypted;
    // Tags and values are both stored encrypted. Comparing the decrypted maps shows missing, extra
    // and wrong entries in one check.
    for (auto it = doc["text"].begin(); it != doc["text"].end(); ++it)
        decrypted[DataEncryption::Decrypt(it.key())] = DataEncryption::Decrypt(it->get<std::string>());
    EXPECT_EQ(decrypted, expected);

    const Settings& s = *ProfileManager::setttings;
    EXPECT_EQ(s.SoundVolume(), 100.0f);
    EXPECT_EQ(s.MusicVolume(), 100.0f);
    EXPECT_EQ(s.Sensitivity(), 100.0f);
    EXPECT_EQ(s.GraphicsQualitiy(), 1);
    EXPECT_TRUE(s.IsVibrate());
    const UserProfile& u = *ProfileManager::userProfile;
    EXPECT_EQ(u.Star(), 0);
    EXPECT_EQ(u.Cash(), 0);
    EXPECT_EQ(u.SelectedCar(), 0);
    EXPECT_EQ(u.SelectedMap(), 0);
    ASSERT_EQ(u.CarProfile().size(), 10u);
    for (const CarProfile& car : u.CarProfile()) {
        SCOPED_TRACE(car.ID());
        EXPECT_EQ(car.IsBought(), car.ID() == 0);
        EXPECT_EQ(car.Color(), car.ID() == 0 ? 9 : car.ID());
        EXPECT_EQ(car.Acceleration() + car.Speed() + car.Handling() + car.Nitro(), 0);
    }
    ASSERT_EQ(u.MapProfile().size(), 36u);
    for (int i = 0; i < 36; ++i)
        EXPECT_EQ(u.MapProfile()[i].ID(), i);
    const AchievementProfile& a = *ProfileManager::achievementProfile;
    EXPECT_FALSE(a.IsReachTopSpeed());
    // This flag is stored under WIN_CAREER_WITHOUT_NITRO, whose default is 1, so it starts true
    // while the other two flags start false.
    EXPECT_TRUE(a.IsNitroUsed());
    EXPECT_EQ(a.NumberQuickRaceWon(), 0);
    EXPECT_EQ(a.ShareFacebookTime(), 0);
    EXPECT_FALSE(a.IsConnectFacebook());
}

// The file is read again after each writer, so the growing count proves that each one flushes by
// itself: 5 settings, then 100 user entries (4 + 60 + 36), then 5 achievements.
TEST_F(ProfileManagerTest, EachDefaultWriterFlushesItsOwnEntries) {
    Settings settings;
    UserProfile user;
    AchievementProfile achievements;
    settings.saveDefaultValue();
    EXPECT_EQ(fileDocument()["text"].size(), 5u);
    user.saveDefaultValue();
    EXPECT_EQ(fileDocument()["text"].size(), 105u);
    achievements.saveDefaultValue();
    EXPECT_EQ(fileDocument()["text"].size(), 110u);
    // Writing defaults does not set the first-run marker; that is left to init. The check holds
    // whether the section is empty or absent.
    EXPECT_TRUE(fileDocument()["int"].empty());
}

TEST_F(ProfileManagerTest, ASecondInitReadsNothing) {
    ProfileManager::init();
    UserProfile* user = ProfileManager::userProfile;
    user->setCash(250);
    // Emptying the store makes any further read or write visible: a reload would lose the 250
    // cash, and rewritten defaults would show up as entries.
    store().deleteAll();

    ProfileManager::init();
    EXPECT_EQ(ProfileManager::userProfile, user);
    EXPECT_EQ(user->Cash(), 250) << "not reloaded";
    EXPECT_TRUE(store().textEntries().empty()) << "no defaults written again";
    EXPECT_TRUE(store().intEntries().empty());
}

TEST_F(ProfileManagerTest, LaterRunsLoadWhatWasSaved) {
    ProfileManager::init();
    ProfileManager::setttings->setSoundVolume(37.5f);
    ProfileManager::setttings->setGraphicsQualitiy(2);
    ProfileManager::setttings->setIsVibrate(false);
    ProfileManager::userProfile->setCash(10000);
    ProfileManager::userProfile->setSelectedMap(12);
    ProfileManager::userProfile->CarProfile()[3].setIsBought(true);
    ProfileManager::userProfile->CarProfile()[3].setNitro(4);
    ProfileManager::userProfile->MapProfile()[12].setLastReward(2);
    ProfileManager::achievementProfile->setNumberQuickRaceWon(3);
    ProfileManager::achievementProfile->setIsNitroUsed(false);
    ASSERT_TRUE(store().flush());

    // The restart drops the profile objects, so the pointers must be fetched from ProfileManager
    // again, as the checks below do.
    restartProcess();
    ProfileManager::init();
    EXPECT_EQ(ProfileManager::setttings->SoundVolume(), 37.5f);
    EXPECT_EQ(ProfileManager::setttings->MusicVolume(), 100.0f);
    EXPECT_EQ(ProfileManager::setttings->GraphicsQualitiy(), 2);
    EXPECT_FALSE(ProfileManager::setttings->IsVibrate());
    EXPECT_EQ(ProfileManager::userProfile->Cash(), 10000);
    EXPECT_EQ(ProfileManager::userProfile->SelectedMap(), 12);
    EXPECT_TRUE(ProfileManager::userProfile->CarProfile()[3].IsBought());
    EXPECT_EQ(ProfileManager::userProfile->CarProfile()[3].Nitro(), 4);
    // The colour was not touched, so the default for car 3 has to survive next to the changed
    // values.
    EXPECT_EQ(ProfileManager::userProfile->CarProfile()[3].Color(), 3);
    EXPECT_EQ(ProfileManager::userProfile->MapProfile()[12].LastReward(), 2);
    EXPECT_EQ(ProfileManager::achievementProfile->NumberQuickRaceWon(), 3);
    EXPECT_FALSE(ProfileManager::achievementProfile->IsNitroUsed());
    EXPECT_EQ(QualitySettings::names()[QualitySettings::qualityLevel()], "Fantastic");
}

// The marker is still in place, so init does not fill the gaps with defaults. A missing sound
// reads as 0 and not 100, and the first car, owned by default, reads as not bought.
TEST_F(ProfileManagerTest, LostEntriesLoadAsFailureValuesNotDefaults) {
    ProfileManager::init();
    for (const char* tag : {"sound", "WIN_CAREER_WITHOUT_NITRO", "isBought_0"})
        store().deleteKey(DataEncryption::Encrypt(tag));
    // The key is encrypted as usual but the value is plain text, so it gives no usable number and
    // cash reads as 0.
    store().setString(DataEncryption::Encrypt("cash"), "edited by hand");
    ASSERT_TRUE(store().flush());

    restartProcess();
    ProfileManager::init();
    EXPECT_EQ(ProfileManager::setttings->SoundVolume(), 0.0f);
    EXPECT_FALSE(ProfileManager::achievementProfile->IsNitroUsed());
    EXPECT_FALSE(ProfileManager::userProfile->CarProfile()[0].IsBought());
    EXPECT_EQ(ProfileManager::userProfile->Cash(), 0);
    EXPECT_EQ(ProfileManager::setttings->MusicVolume(), 100.0f);
}

TEST_F(ProfileManagerTest, AProcessEndingBeforeTheMarkerKeepsWhatItSaved) {
    {
        // Everything init does on a first run, except setting the marker.
        Settings settings;
        // The profiles are used directly, without init, so the marker stays unset while the values
        // are already on disk.
        UserProfile user;
        AchievementProfile achievements;
        settings.saveDefaultValue();
        user.saveDefaultValue();
        achievements.saveDefaultValue();
        user.setCash(50);
        ASSERT_TRUE(store().flush());
    }
    restartProcess();
    // The store still counts as a first run here, so init goes through its defaults path and must
    // leave the saved 50 alone.
    ASSERT_TRUE(Profile::isFirstTime());
    ProfileManager::init();
    EXPECT_EQ(ProfileManager::userProfile->Cash(), 50);
    EXPECT_EQ(storedText("cash"), "50");
    EXPECT_EQ(fileDocument()["int"]["isFirstTime"], 0);
}

TEST_F(ProfileManagerTest, ChangesWithoutAFlushAreLostWithTheProcess) {
    ProfileManager::init();
    ProfileManager::userProfile->setCash(999);
    // Init flushed the defaults, so the file holds cash 0; the 999 existed only in memory.
    restartProcess();
    ProfileManager::init();
    EXPECT_EQ(ProfileManager::userProfile->Cash(), 0);
}

TEST_F(ProfileManagerTest, LastRewardKeepsTheBest) {
    ProfileManager::init();
    MapProfile& level = ProfileManager::userProfile->MapProfile()[12];
    level.setLastReward(2);
    level.setLastReward(1);
    EXPECT_EQ(level.LastReward(), 2);
    ASSERT_TRUE(store().flush());
    // Reading the file shows that the lower reward 1 was not written either, not just ignored in
    // memory.
    EXPECT_EQ(storedText("LastReward_12"), "2");
    level.setLastReward(3);
    EXPECT_EQ(level.LastReward(), 3);
    ASSERT_TRUE(store().flush());
    EXPECT_EQ(storedText("LastReward_12"), "3");

    level.saveDefaultValue();
    EXPECT_EQ(level.LastReward(), 0) << "defaults bypass the rule";
}

TEST_F(ProfileManagerTest, CalculateStarSumsTheLevelsAndWritesWithoutFlushing) {
    ProfileManager::init();
    UserProfile& user = *ProfileManager::userProfile;
    // The first level, one in the middle and the last are used, so a sum that skips either end
    // would miss 6 = 3 + 2 + 1.
    user.MapProfile()[0].setLastReward(3);
    user.MapProfile()[17].setLastReward(2);
    user.MapProfile()[35].setLastReward(1);
    user.calculateStar();
    EXPECT_EQ(user.Star(), 6);
    EXPECT_EQ(storedText("star"), "0") << "not flushed";
    ASSERT_TRUE(store().flush());
    EXPECT_EQ(storedText("star"), "6");
}

TEST_F(ProfileManagerTest, CalculateCarUnlockedFallsBackToTheFirstCar) {
    ProfileManager::init();
    UserProfile& user = *ProfileManager::userProfile;

    user.setSelectedCar(4); // not owned
    user.calculateCarUnlocked();
    EXPECT_EQ(user.SelectedCar(), 0);
    // The fallback to car 0 flushes by itself, as no flush is called here.
    EXPECT_EQ(storedText("selectedCar"), "0");

    user.CarProfile()[4].setIsBought(true);
    user.setSelectedCar(4);
    user.calculateCarUnlocked();
    EXPECT_EQ(user.SelectedCar(), 4);
    EXPECT_EQ(storedText("selectedCar"), "0") << "nothing flushed when the car is owned";

    // 10 is the first index past the ten cars. Indexes outside the list, negative ones included,
    // must fall back without being used to look up a car.
    for (int outside : {10, 57, -1}) {
        user.setSelectedCar(outside);
        user.calculateCarUnlocked();
        EXPECT_EQ(user.SelectedCar(), 0);
    }
}

TEST_F(ProfileManagerTest, InitSwitchesTheEngineQualityByName) {
    const std::pair<int, const char*> cases[] = {
        {0, "Fastest"}, {1, "Simple"}, {2, "Fantastic"}, {5, "Simple"}, {-1, "Simple"}};
    for (const auto& [quality, name] : cases) {
        SCOPED_TRACE(quality);
        // The file is kept from case to case. From the second case on, the profiles loaded at the
        // end of the previous one are still there and this call changes nothing.
        ProfileManager::init();
        ProfileManager::setttings->setGraphicsQualitiy(quality);
        ASSERT_TRUE(store().flush());
        // Starting from a level that no case expects proves that the second init made the switch.
        // Unknown qualities such as 5 and -1 end at Simple.
        QualitySettings::setQualityLevel(3, true); // "Good", chosen by nobody
        restartProcess();
        ProfileManager::init();
        EXPECT_EQ(QualitySettings::names()[QualitySettings::qualityLevel()], name);
    }
}

TEST_F(ProfileManagerTest, QualityLevelsAreMatchedTrimmedAndAllOfThem) {
    const std::vector<std::string> names = {" Fastest ", "Fast", "Fastest\t", "fastest", "Simple"};
    // Spaces and tabs around a name are ignored but case is not, so entries 0 and 2 match while
    // "fastest" does not. No match gives an empty list.
    EXPECT_EQ(ProfileManager::qualityLevelsNamed(names, "Fastest"), (std::vector<int>{0, 2}));
    EXPECT_EQ(ProfileManager::qualityLevelsNamed(names, "Fantastic"), std::vector<int>{});
    EXPECT_EQ(ProfileManager::qualityNameFor(0), "Fastest");
    EXPECT_EQ(ProfileManager::qualityNameFor(2), "Fantastic");
    EXPECT_EQ(ProfileManager::qualityNameFor(7), "Simple");
}

} // namespace
} // namespace nc
