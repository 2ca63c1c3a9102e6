/*
 * Checks that a damaged, incomplete or extreme save costs the player as little as possible. The
 * fixture plays and saves some progress, then edits the JSON file behind the store's back,
 * restarts and lets init load the result. The checks cover both the loaded profiles and the file,
 * including the copy init leaves when the marker is unusable but there is progress to keep. The
 * rest covers number limits: upgrade levels are clamped on loading, and cash, stars and race
 * counts stop at the ends of int.
 */
#include "StoreFixture.h"

#include "data/CarProfile.h"
#include "data/ProfileManager.h"
#include "data/Saturating.h"
#include "data/Settings.h"
#include "engine/core/Log.h"
#include "game/race/RaceSceneFixture.h"

#include <climits>
#include <functional>

namespace nc {
namespace {

using nlohmann::json;
using test::StoreFixture;

std::string fileText(const std::filesystem::path& file) {
    // Binary mode keeps line endings as they are, which the byte-for-byte comparison of the copy
    // depends on.
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<std::string> namesStartingWith(const std::filesystem::path& dir, const std::string& prefix) {
    std::vector<std::string> found;
    // A match at position 0 means the name starts with the prefix. The order of the results is
    // whatever the directory gives, so callers check the count before using an entry.
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        if (entry.path().filename().string().rfind(prefix, 0) == 0)
            found.push_back(entry.path().filename().string());
    return found;
}

class SaveDamageTest : public StoreFixture {
protected:
    // A player with some progress, saved.
    void playForAWhile() {
        // The values differ from the defaults on purpose: a reset would show as cash 0, car 0,
        // speed 0 or no stars.
        ProfileManager::init();
        UserProfile& user = *ProfileManager::userProfile;
        user.setCash(5000);
        user.setSelectedCar(3);
        user.CarProfile()[3].setIsBought(true);
        user.CarProfile()[3].setSpeed(4);
        user.MapProfile()[0].setLastReward(3);
        user.calculateStar();
        ASSERT_TRUE(store().flush());
    }

    // Changes the file on disk and not the open store, so an edit takes effect after
    // restartProcess. The file must already exist and hold valid JSON, so call playForAWhile
    // first.
    void editFile(const std::function<void(json&)>& edit) {
        json doc = fileDocument();
        edit(doc);
        // The temporary stream is closed at the end of this statement, so the text is on disk
        // before the next step reads it.
        std::ofstream(file) << doc.dump();
    }

    void storeText(const std::string& tag, const std::string& text) {
        editFile(
            [&](json& doc) { doc["text"][DataEncryption::Encrypt(tag)] = DataEncryption::Encrypt(text); });
    }
};

TEST_F(SaveDamageTest, OneEntryOfTheWrongTypeLosesOnlyThatEntry) {
    struct Case {
        const char* tag;
        json value;
    } cases[] = {
        {"selectedCar", 3},
        {"selectedCar", json::array({1, 2})},
        {"speed_3", 4294967296LL},
        {"cash", 5000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag + std::string(" = ") + c.value.dump());
        // Running the fixture's own steps by hand gives each case a new folder and store, so
        // damage from one case cannot reach the next.
        TearDown();
        SetUp();
        playForAWhile();
        editFile([&](json& doc) {
            doc["text"][DataEncryption::Encrypt(c.tag)] = c.value;
            // This number does not fit a 32-bit int. It stands for an entry this build does not
            // know and must still carry through a save.
            doc["int"]["fromANewerVersion"] = 1LL << 40;
        });

        restartProcess();
        ProfileManager::init();
        const UserProfile& user = *ProfileManager::userProfile;
        const bool cashHit = std::string(c.tag) == "cash";
        // The damaged entry reads as 0 and the others keep their saved values. The marker is
        // intact, so no defaults are filled in.
        EXPECT_EQ(user.Cash(), cashHit ? 0 : 5000);
        EXPECT_EQ(user.SelectedCar(), std::string(c.tag) == "selectedCar" ? 0 : 3);
        EXPECT_EQ(user.CarProfile()[3].Speed(), std::string(c.tag) == "speed_3" ? 0 : 4);
        EXPECT_TRUE(user.CarProfile()[3].IsBought());
        EXPECT_EQ(user.Star(), 3);
        EXPECT_TRUE(namesStartingWith(dir, "prefs.json.").empty()) << "nothing set aside or copied";

        // The next save keeps both odd entries as they were.
        ASSERT_TRUE(store().flush());
        EXPECT_EQ(fileDocument()["text"][DataEncryption::Encrypt(c.tag)], c.value);
        EXPECT_EQ(fileDocument()["int"]["fromANewerVersion"], 1LL << 40);
    }
}

TEST_F(SaveDamageTest, AMissingOrDamagedMarkerNeverResetsTheProgress) {
    struct Case {
        const char* what;
        std::function<void(json&)> edit;
    };
    // Builds an edit that replaces the marker. The value is captured by copy because the edit runs
    // later, inside the loop.
    const auto marker = [](json value) { return [value](json& doc) { doc["int"]["isFirstTime"] = value; }; };
    const Case cases[] = {
        {"1", marker(1)},
        {"true", marker(true)},
        {"\"0\"", marker("0")},
        {"1.5", marker(1.5)},
        {"[]", marker(json::array())},
        {"huge", marker(1LL << 33)},
        {"missing", [](json& doc) { doc["int"].erase("isFirstTime"); }},
        {"no int section", [](json& doc) { doc.erase("int"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        playForAWhile();
        editFile(c.edit);
        // Taken after the edit and before the restart, so it is the exact content init will find.
        const std::string before = fileText(file);

        restartProcess();
        // Capturing starts after the store is reopened, so the count below covers what init logs.
        LogCapture log;
        ProfileManager::init();
        const UserProfile& user = *ProfileManager::userProfile;
        EXPECT_EQ(user.Cash(), 5000);
        EXPECT_EQ(user.SelectedCar(), 3);
        EXPECT_TRUE(user.CarProfile()[3].IsBought());
        EXPECT_EQ(user.CarProfile()[3].Speed(), 4);
        EXPECT_EQ(user.Star(), 3);
        EXPECT_EQ(storedText("cash"), "5000") << "the file still holds the progress";
        EXPECT_EQ(storedText("isBought_3"), "1");
        EXPECT_EQ(fileDocument()["int"]["isFirstTime"], 0) << "the marker is set again";
        const auto copies = namesStartingWith(dir, "prefs.json.before-defaults-");
        ASSERT_EQ(copies.size(), 1u);
        EXPECT_EQ(fileText(dir / copies[0]), before) << "the file as it was is kept, byte for byte";
        EXPECT_EQ(log.count(copies[0]), 1) << "one line names the copy";

        restartProcess();
        ProfileManager::init();
        EXPECT_EQ(ProfileManager::userProfile->Cash(), 5000) << "and a later start loads it as usual";
    }
}

TEST_F(SaveDamageTest, AFirstRunCutShortGetsTheRestOfItsStartingValues) {
    // The settings' defaults were flushed, the rest was not; the player then
    // turned the sound down in a build that saved before the marker.
    Settings settings;
    // This flushes the 5 settings entries and no marker, so init has to add the other 105 without
    // touching the changed sound.
    settings.saveDefaultValue();
    settings.setSoundVolume(40);
    ASSERT_TRUE(store().flush());

    restartProcess();
    ProfileManager::init();
    EXPECT_EQ(ProfileManager::setttings->SoundVolume(), 40.0f) << "what was saved stays";
    EXPECT_EQ(ProfileManager::setttings->MusicVolume(), 100.0f);
    const UserProfile& user = *ProfileManager::userProfile;
    EXPECT_TRUE(user.CarProfile()[0].IsBought()) << "the first car is the player's";
    EXPECT_EQ(user.CarProfile()[0].Color(), 9);
    EXPECT_FALSE(user.CarProfile()[1].IsBought());
    EXPECT_EQ(user.CarProfile()[1].Color(), 1);
    EXPECT_TRUE(ProfileManager::achievementProfile->IsNitroUsed());
    EXPECT_EQ(fileDocument()["text"].size(), 110u);
    EXPECT_EQ(storedText("sound"), "40");
    EXPECT_EQ(storedText("isBought_0"), "1");
    EXPECT_EQ(fileDocument()["int"]["isFirstTime"], 0);
}

// The marker is missing here too, but the store is empty, so there is nothing to keep a copy of.
TEST_F(SaveDamageTest, AFreshStoreNeedsNoCopy) {
    LogCapture log;
    ProfileManager::init();
    EXPECT_TRUE(namesStartingWith(dir, "prefs.json.").empty());
    EXPECT_EQ(log.count("copy"), 0);
}

TEST_F(SaveDamageTest, UpgradeLevelsOutsideTheirRangeReadAsTheNearestEnd) {
    // The range is 0 to 5. The cases sit on both ends, just past the top, and at the ends of int,
    // where a sum or cast could go wrong.
    const std::pair<const char*, int> cases[] = {
        {"-3", 0}, {"0", 0}, {"3", 3}, {"5", 5}, {"6", 5}, {"2147483647", 5}, {"-2147483648", 0},
    };
    for (const auto& [stored, expected] : cases) {
        SCOPED_TRACE(stored);
        TearDown();
        SetUp();
        playForAWhile();
        for (const char* tag : {"acceleration_3", "speed_3", "handling_3", "nitro_3"})
            storeText(tag, stored);
        restartProcess();
        ProfileManager::init();
        const CarProfile& car = ProfileManager::userProfile->CarProfile()[3];
        EXPECT_EQ(car.Acceleration(), expected);
        EXPECT_EQ(car.Speed(), expected);
        EXPECT_EQ(car.Handling(), expected);
        EXPECT_EQ(car.Nitro(), expected);
    }
}

TEST_F(SaveDamageTest, StarsAndCashStopAtTheEndsOfInt) {
    playForAWhile();
    // Together with the 3 stars on level 0 the sum is far above INT_MAX, so the total must stop
    // there and not wrap to a negative.
    for (int level : {1, 2})
        storeText("LastReward_" + std::to_string(level), "2147483647");
    restartProcess();
    ProfileManager::init();
    UserProfile& user = *ProfileManager::userProfile;
    user.calculateStar();
    EXPECT_EQ(user.Star(), INT_MAX);

    user.setCash(INT_MAX - 10);
    user.addCash(1600);
    EXPECT_EQ(user.Cash(), INT_MAX);
    user.setCash(INT_MIN + 5);
    user.addCash(-100);
    EXPECT_EQ(user.Cash(), INT_MIN);
    user.setCash(10);
    user.addCash(-25);
    // Cash stops at the ends of int and not at zero, so 10 - 25 gives -15.
    EXPECT_EQ(user.Cash(), -15);
}

TEST(Saturating, SumsAndProductsStopAtTheEnds) {
    struct Case {
        // The last two columns are the expected results. INT_MIN * -1 is one more than INT_MAX and
        // is held at INT_MAX, while (INT_MAX / 2 + 1) * -2 is exactly INT_MIN and fits.
        int a, b, sum, product;
    } cases[] = {
        {2, 3, 5, 6},
        {INT_MAX, 1, INT_MAX, INT_MAX},
        {INT_MAX, INT_MAX, INT_MAX, INT_MAX},
        {INT_MIN, -1, INT_MIN, INT_MAX},
        {INT_MIN, INT_MAX, -1, INT_MIN},
        {-5, 7, 2, -35},
        {INT_MAX / 2 + 1, -2, INT_MAX / 2 - 1, INT_MIN},
        {100000, 100000, 200000, INT_MAX},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.a) + ", " + std::to_string(c.b));
        EXPECT_EQ(saturatingAdd(c.a, c.b), c.sum);
        EXPECT_EQ(saturatingMul(c.a, c.b), c.product);
    }
}

struct WinAtTheLimitTest : test::RaceSceneTest {};

TEST_F(WinAtTheLimitTest, AWinOnTopOfTheMostCashStaysAtTheMost) {
    ProfileManager::userProfile->setCash(INT_MAX);
    ProfileManager::achievementProfile->setNumberQuickRaceWon(INT_MAX);
    // -1 means no career level, so the win counts as a quick race and tries to raise a counter
    // already at INT_MAX.
    GameData::level = -1;
    GameData::isDoubleReward = true;
    startRace();
    game->setReward(800);
    game->winGame();
    runFor(7.6f);
    ASSERT_EQ(Game::GameState(), Game::WIN);
    // Reopening the profiles makes the checks read what was saved, not what was left in memory.
    profiles->reopen();
    EXPECT_EQ(cash(), INT_MAX) << "saved as the most, not wrapped round to a negative";
    EXPECT_EQ(ProfileManager::achievementProfile->NumberQuickRaceWon(), INT_MAX);
}

} // namespace
} // namespace nc
