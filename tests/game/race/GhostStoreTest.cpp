#include "race/GhostStore.h"

#include "engine/core/Log.h"
#include "race/GameData.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace nc {
namespace {

namespace fs = std::filesystem;

// A one-car quick race on `map`, `raceTime` seconds long.
Replay ghostOf(int map, float raceTime) {
    Replay r;
    r.map = static_cast<uint8_t>(map);
    r.laps = 2;
    r.result = Replay::WON;
    r.raceTime = raceTime;
    r.begin(std::vector<Replay::Car>(1), 20);
    for (int f = 0; f < 20; ++f) {
        Replay::Pose p;
        p.position = Vec3(100.0f + f, 0.5f, 200.0f);
        r.addFrame(static_cast<uint32_t>(f) * Replay::SAMPLE_MS, &p);
    }
    return r;
}

struct GhostStoreTest : ::testing::Test {
    fs::path dir;
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("nc-ghosts-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
               "-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    static void write(const fs::path& file, const Replay& r) {
        std::string error;
        ASSERT_TRUE(r.save(file, error)) << error;
    }
};

} // namespace

TEST_F(GhostStoreTest, TwoSavesInOneFolderKeepTheirOwnGhosts) {
    const fs::path first = dir / "prefs.json", second = dir / "other.json";
    EXPECT_EQ(GhostStore::fileFor(first, 3), dir / "prefs.json.ghost-3.ncr");
    ASSERT_TRUE(GhostStore::save(first, GameData::HANOI, ghostOf(GameData::HANOI, 80)));
    EXPECT_EQ(GhostStore::load(second, GameData::HANOI), nullptr) << "another save's ghost";
    ASSERT_TRUE(GhostStore::save(second, GameData::HANOI, ghostOf(GameData::HANOI, 95)));
    auto a = GhostStore::load(first, GameData::HANOI), b = GhostStore::load(second, GameData::HANOI);
    ASSERT_TRUE(a && b);
    EXPECT_FLOAT_EQ(a->raceTime, 80);
    EXPECT_FLOAT_EQ(b->raceTime, 95);
}

// Players who kept ghosts before they were named after the save keep them.
TEST_F(GhostStoreTest, TheDefaultSaveStillDrivesItsOldGhostUntilItHasItsOwn) {
    const fs::path save = dir / "prefs.json";
    write(dir / "ghost-1.ncr", ghostOf(1, 70));
    auto old = GhostStore::load(save, 1);
    ASSERT_TRUE(old);
    EXPECT_FLOAT_EQ(old->raceTime, 70);
    EXPECT_EQ(GhostStore::load(dir / "other.json", 1), nullptr) << "only the default save had that name";
    ASSERT_TRUE(GhostStore::save(save, 1, ghostOf(1, 65)));
    EXPECT_FLOAT_EQ(GhostStore::load(save, 1)->raceTime, 65);
    EXPECT_TRUE(fs::exists(dir / "ghost-1.ncr")) << "nothing the player kept is deleted";
}

// A ghost with no race time would never be beaten; it is no ghost at all.
TEST_F(GhostStoreTest, AGhostWithNoRaceTimeIsRefusedOnReadingAndKeeping) {
    const fs::path save = dir / "prefs.json";
    const Replay good = ghostOf(2, 90);
    for (float time : {0.0f, -4.0f}) {
        SCOPED_TRACE(time);
        const Replay bad = ghostOf(2, time);
        write(GhostStore::fileFor(save, 2), bad);
        LogCapture log;
        EXPECT_EQ(GhostStore::load(save, 2), nullptr);
        EXPECT_EQ(log.count("Ghost ignored"), 1);
        EXPECT_TRUE(GhostStore::isBetter(good, &bad)) << "it blocks no later ghost";
        EXPECT_FALSE(GhostStore::isBetter(bad, nullptr));
        fs::remove(GhostStore::fileFor(save, 2));
        EXPECT_FALSE(GhostStore::save(save, 2, bad));
        EXPECT_FALSE(fs::exists(GhostStore::fileFor(save, 2)));
    }
}

// The names the command line refuses to write over; the links and folders
// that lead to them are the command line's own test.
TEST(GhostStoreNames, GhostsAreKnownByTheirNames) {
    struct Case {
        const char* file;
        const char* save;
        bool ghost;
    };
    const Case cases[] = {
        {"prefs.json.ghost-0.ncr", "prefs.json", true},
        {"prefs.json.ghost-17.ncr", "prefs.json", true},
        {"ghost-2.ncr", "prefs.json", true}, // the old name of the default save's ghosts
        {"ghost-2.ncr", "other.json", true}, // refused for any save: it may belong to a default save there
        {"other.json.ghost-2.ncr", "other.json", true},
        {"prefs.json", "prefs.json", false},
        {"race.ncr", "prefs.json", false},
        {"ghost-x.ncr", "prefs.json", false},
        {"ghost-.ncr", "prefs.json", false},
        {"prefs.json.ghost-.ncr", "prefs.json", false},
        {"prefs.json.ghost-3.ncr.tmp-k9Xq2w", "prefs.json", false},
        {"other.json.ghost-1.ncr", "prefs.json", false},
        {"xprefs.json.ghost-1.ncr", "prefs.json", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GhostStore::isGhostName(c.file, c.save), c.ghost) << c.file << " beside " << c.save;
    // Every file the store itself writes is known by its name.
    for (int map = 0; map < GameData::MAP_COUNT; ++map) {
        EXPECT_TRUE(
            GhostStore::isGhostName(GhostStore::fileFor("/d/a.json", map).filename().string(), "a.json"));
        EXPECT_TRUE(GhostStore::isGhostName(GhostStore::oldFileFor("/d/prefs.json", map).filename().string(),
                                            "prefs.json"));
    }
}

// What a killed game left half-written goes with the next look at the ghost.
TEST_F(GhostStoreTest, LeftoversOfUnfinishedGhostsAreRemoved) {
    const fs::path save = dir / "prefs.json";
    const fs::path file = GhostStore::fileFor(save, 0);
    const fs::path victim = dir / "victim.txt";
    std::ofstream(victim) << "keep me";
    std::ofstream(file.string() + ".tmp-Xy12Zw") << "half";
    std::ofstream(dir / "ghost-0.ncr.tmp") << "half"; // the fixed name of older versions
    fs::create_symlink(victim, dir / "ghost-3.ncr.tmp");
    EXPECT_EQ(GhostStore::load(save, 0), nullptr);
    EXPECT_FALSE(fs::exists(file.string() + ".tmp-Xy12Zw"));
    EXPECT_FALSE(fs::exists(dir / "ghost-0.ncr.tmp"));
    ASSERT_TRUE(GhostStore::save(save, 3, ghostOf(3, 40)));
    EXPECT_TRUE(fs::is_symlink(dir / "ghost-3.ncr.tmp")) << "a link is not the game's own";
    std::ifstream in(victim);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "keep me");
}

} // namespace nc
