/*
 * Checks the frame cap chosen from the requested rate, the sync mode and the display's refresh
 * rate.
 */
#include "app/Systems.h"
#include "engine/render/Window.h"

#include <gtest/gtest.h>

using nc::VsyncMode;
using nc::app::frameCapFor;

TEST(FrameCap, SixtyWhereTheDisplayGivesNoSyncAndWhatFpsAsks) {
    EXPECT_EQ(frameCapFor(std::nullopt, VsyncMode::Off, 0), 60);   // a virtual X server
    EXPECT_EQ(frameCapFor(std::nullopt, VsyncMode::Off, 144), 60); // a driver that refused
    EXPECT_EQ(frameCapFor(0, VsyncMode::Off, 60), 0);              // --fps 0: uncapped
    EXPECT_EQ(frameCapFor(30, VsyncMode::Off, 60), 30);
}

TEST(FrameCap, AWorkingSyncIsNeverHeldBack) {
    for (auto [sync, hz] : {std::pair{VsyncMode::Adaptive, 60}, {VsyncMode::On, 144}, {VsyncMode::On, 0}}) {
        // A rate of 0 counts as 60 here. The cap must then lie in 61 to 72, and at 144 Hz in 145
        // to 172.
        int refresh = hz > 0 ? hz : 60;
        int cap = frameCapFor(std::nullopt, sync, hz);
        EXPECT_GT(cap, refresh) << hz;
        EXPECT_LE(cap, refresh * 12 / 10) << "still a cap if the sync does nothing";
    }
}
