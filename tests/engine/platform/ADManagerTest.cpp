/*
 * Checks which callback the ad bridge runs for a video request, and how it treats interstitials
 * and the privacy page. A fake player keeps the two callbacks it is handed instead of showing
 * anything, so a test decides when and how a break ends by calling one of them. The counters then
 * show which handler ran.
 */
#include "engine/platform/ADManager.h"

#include <gtest/gtest.h>

using nc::ADManager;

namespace {

// The bridge is one per process: each test leaves it as it found it.
struct ADManagerTest : ::testing::Test {
    ADManager& bridge = ADManager::instance();
    int watched = 0, skipped = 0;
    std::function<void()> lastWatched, lastClosed;

    void SetUp() override {
        bridge.setVideoMode(ADManager::VideoMode::Break);
        bridge.setVideoPlayer([this](std::function<void()> w, std::function<void()> c) {
            lastWatched = std::move(w);
            lastClosed = std::move(c);
        });
    }
    void TearDown() override {
        // The player captures this fixture, and the bridge outlives it, so it must be dropped
        // here.
        bridge.setVideoPlayer(nullptr);
        bridge.setPrivacyPage(nullptr);
        bridge.setPageShowing(false);
        bridge.setVideoMode(ADManager::VideoMode::Break);
    }
    void request() {
        bridge.showVideo([this] { ++watched; }, [this] { ++skipped; });
    }
};

} // namespace

TEST_F(ADManagerTest, TheBreakDecidesWhichHandlerRuns) {
    request();
    EXPECT_EQ(watched + skipped, 0) << "nothing before the player says";
    ASSERT_TRUE(lastWatched && lastClosed);
    lastClosed();
    EXPECT_EQ(skipped, 1);
    EXPECT_EQ(watched, 0);
    request();
    lastWatched();
    EXPECT_EQ(watched, 1);
}

TEST_F(ADManagerTest, NoBreakToShowIsNotAWatchedOne) {
    bridge.setVideoPlayer(nullptr);
    request();
    EXPECT_EQ(skipped, 1);
    EXPECT_EQ(watched, 0);
    bridge.showVideo([this] { ++watched; }); // and without a skip handler, nothing at all
    EXPECT_EQ(watched, 0);

    // Installing a player again leaves the showing page as the sole reason for the skip, which
    // brings the count from 1 to 2.
    bridge.setVideoPlayer([](auto, auto) { FAIL() << "a covered screen starts no break"; });
    bridge.setPageShowing(true);
    request();
    EXPECT_EQ(skipped, 2);
}

TEST_F(ADManagerTest, InstantModeGrantsAtOnceAndInterstitialsStaySilent) {
    bridge.setVideoMode(ADManager::VideoMode::Instant);
    request();
    EXPECT_EQ(watched, 1);
    EXPECT_FALSE(lastWatched) << "no break was shown";
    // The count belongs to the shared bridge and may not start at zero, so the test compares the
    // difference.
    int before = bridge.interstitialRequests();
    bridge.yeshowInsert();
    EXPECT_EQ(bridge.interstitialRequests(), before + 1);
    EXPECT_FALSE(lastWatched);
}

TEST_F(ADManagerTest, PrivacyGoesToThePageTheGameGave) {
    int shown = 0;
    bridge.setPrivacyPage([&] { ++shown; });
    bridge.yizc();
    EXPECT_EQ(shown, 1);
}
