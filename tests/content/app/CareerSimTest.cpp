/*
 * Checks how the career simulator picks a level and spends cash, and where it keeps its save. The
 * level choice is a table of star and try counts, with no profile behind it. The spending test
 * runs on a scratch profile and builds up one career step by step, so each block starts from the
 * cash, car and upgrades the block before left. The save test points TMPDIR at a folder of its
 * own, then looks at what a SimSave creates there and what is left once it is destroyed.
 */
#include "app/CareerSim.h"
#include "data/ProfileManager.h"
#include "engine/prefs/PreferenceStore.h"
#include "game/ScratchProfiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace nc;
using namespace nc::app;

namespace {

std::vector<int> starsUpTo(int levels, int each) {
    // One entry for each of 36 levels, so `levels` must not exceed 36. starsUpTo(4, 3) gives
    // levels 0 to 3 three stars each, 12 in all, and leaves the rest at 0.
    std::vector<int> stars(36, 0);
    for (int l = 0; l < levels; ++l)
        stars[l] = each;
    return stars;
}

} // namespace

TEST(CareerSimTest, PlaysTheNextLevelOrGoesBackForTheStarsItNeeds) {
    std::vector<int> none(36, 0), fresh(36, 0);
    struct Case {
        std::vector<int> stars;
        std::vector<int> tries;
        int expected;
        const char* why;
    };
    std::vector<int> twoOnThree = starsUpTo(4, 3);
    twoOnThree[3] = 2; // 11 stars: level 4 needs 12
    // Same 11 stars as above, but level 3, the one with a star left to win, has no try left, so
    // the answer turns from 3 into -1.
    std::vector<int> spentTries = fresh;
    spentTries[3] = CareerSim::TRIES_PER_LEVEL;
    // Paired with starsUpTo(2, 3): levels 0 and 1 already hold three stars, so replaying them
    // gains nothing, and level 2 is out of tries.
    std::vector<int> lostLevelTwo = fresh;
    lostLevelTwo[2] = CareerSim::TRIES_PER_LEVEL;
    const Case cases[] = {
        {none, fresh, 0, "a fresh save starts at level 0"},
        {starsUpTo(2, 1), fresh, 2, "level 2 opens on a star of level 1"},
        {starsUpTo(4, 3), fresh, 4, "twelve stars open level 4"},
        {twoOnThree, fresh, 3, "one star short: level 3 again for its third star"},
        {twoOnThree, spentTries, -1, "stuck: level 3 has had all its tries"},
        {starsUpTo(2, 3), lostLevelTwo, -1, "stuck: level 2 lost every try"},
        {starsUpTo(36, 1), fresh, -1, "every level has a star: the career is done"},
        {starsUpTo(22, 3), fresh, 22, "66 stars open level 22"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CareerSim::chooseLevel(c.stars, c.tries), c.expected) << c.why;
}

TEST(CareerSimTest, SpendsOnUpgradesLowestStatFirstThenOnTheFirstFasterCar) {
    test::ScratchProfiles profiles("career-sim");
    UserProfile& user = *ProfileManager::userProfile;
    CarProfile& db9 = user.CarProfile()[0];

    // Each of these upgrades costs 1000, so 3500 pays for three and leaves 500. All four stats
    // start level, which makes the order of purchase the tie-break order.
    user.setCash(3500);
    std::vector<std::string> bought = CareerSim::spend(user);
    EXPECT_EQ(bought, (std::vector<std::string>{"speed", "acceleration", "nitro"}));
    EXPECT_EQ(user.Cash(), 500);
    EXPECT_EQ(db9.Speed() + db9.Acceleration() + db9.Nitro() + db9.Handling(), 3);
    EXPECT_EQ(db9.Handling(), 0) << "handling comes last on a tie";

    // Fully upgraded, the DB9 tops 71 m/s: the first car faster than that as
    // it comes is the LP560 (72 m/s, 80000). Cheaper cars are passed over.
    db9.setSpeed(5);
    db9.setAcceleration(5);
    db9.setNitro(5);
    db9.setHandling(5);
    EXPECT_EQ(CareerSim::carWorthBuying(user), 4);
    // One short of the price, so the whole sum must stay untouched.
    user.setCash(79999);
    EXPECT_TRUE(CareerSim::spend(user).empty()) << "saving for the LP560, not buying the R8";
    EXPECT_EQ(user.Cash(), 79999);
    EXPECT_EQ(user.SelectedCar(), 0);
    // 82500 less 80000 for the car leaves 2500: two upgrades at 1000 each, and 500 over.
    user.setCash(82500);
    bought = CareerSim::spend(user);
    EXPECT_EQ(bought, (std::vector<std::string>{"car LP560", "speed", "acceleration"}))
        << "the car, then its upgrades from what is left";
    EXPECT_TRUE(user.CarProfile()[4].IsBought());
    EXPECT_FALSE(user.CarProfile()[1].IsBought());
    EXPECT_EQ(user.SelectedCar(), 4);
    EXPECT_EQ(user.Cash(), 500);
    // Not fully upgraded yet: no car is bought, whatever the cash.
    user.setCash(200000);
    // The LP560 has 2 of its 20 upgrade steps (four stats, five each). This call buys the other 18
    // for 18000, which is the sum the check after the reopen subtracts.
    bought = CareerSim::spend(user);
    EXPECT_EQ(std::count(bought.begin(), bought.end(), std::string("car SLS")), 0);
    EXPECT_EQ(user.SelectedCar(), 4);
    EXPECT_EQ(CareerSim::carWorthBuying(user), 8) << "the LP560 at 82 m/s: the SLS (84) is next";

    // What it bought is in the save.
    profiles.reopen();
    // Read through ProfileManager again rather than through `user`, which was bound before the
    // store was reopened.
    EXPECT_EQ(ProfileManager::userProfile->SelectedCar(), 4);
    EXPECT_EQ(ProfileManager::userProfile->CarProfile()[4].Handling(), 5);
    EXPECT_EQ(ProfileManager::userProfile->Cash(), 200000 - 18000);
}

namespace {

// Reads the bytes unformatted, so whitespace is kept. A file that can't be opened gives an empty
// string, which fails the comparison with the victim's text.
std::string readAll(const std::filesystem::path& file) {
    std::ifstream in(file);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

} // namespace

TEST(CareerSimTest, PlaysOnAScratchSaveInAFreshPrivateFolderRemovedAtTheEnd) {
    namespace fs = std::filesystem;
    // The process id keeps test processes running at the same time apart, and clearing the folder
    // first drops what an earlier process with the same id may have left.
    const fs::path tmp = fs::temp_directory_path() / ("nc-sim-save-test-" + std::to_string(getpid()));
    fs::remove_all(tmp);
    fs::create_directories(tmp);
    const char* oldTmp = std::getenv("TMPDIR");
    // Copied because setenv may invalidate the pointer getenv returned. Afterwards `oldTmp` only
    // tells whether the variable was set at all.
    const std::string keptTmp = oldTmp ? oldTmp : "";
    setenv("TMPDIR", tmp.c_str(), 1);
    // A link planted in the shared folder under a name the simulator could guess.
    const fs::path victim = tmp / "victim.json";
    std::ofstream(victim) << "someone else's file";
    fs::create_symlink(victim, tmp / ("nitro-circuit-career-sim-" + std::to_string(getpid()) + ".json"));

    // Declared outside the block so that the path can still be checked after the save's destructor
    // has run.
    fs::path folder;
    {
        SimSave save(std::nullopt);
        ASSERT_TRUE(save.error().empty()) << save.error();
        folder = save.path().parent_path();
        EXPECT_EQ(folder.parent_path(), tmp);
        struct stat st {};
        // lstat doesn't follow links, so a link to a directory would fail the S_ISDIR check below.
        ASSERT_EQ(::lstat(folder.c_str(), &st), 0);
        EXPECT_TRUE(S_ISDIR(st.st_mode));
        // The mask drops the file type bits, leaving the permissions: everything for the owner,
        // nothing for group or others.
        EXPECT_EQ(st.st_mode & 0777, 0700u);
        EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 0);
        // Puts a real file in the folder, so that leaving the block has to remove a folder with
        // something in it.
        PreferenceStore::open(save.path()).setInt("isFirstTime", 0);
        ASSERT_TRUE(PreferenceStore::instance().flush());
        EXPECT_TRUE(fs::is_regular_file(save.path()));
    }
    EXPECT_FALSE(fs::exists(folder));
    EXPECT_EQ(readAll(victim), "someone else's file");

    // An unset variable and an empty one are different states, so each is put back in its own way.
    if (oldTmp)
        setenv("TMPDIR", keptTmp.c_str(), 1);
    else
        unsetenv("TMPDIR");
    fs::remove_all(tmp);
}
