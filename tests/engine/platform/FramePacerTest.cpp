#include "engine/platform/FramePacer.h"

#include <gtest/gtest.h>

using nc::FramePacer;

namespace {

// Runs `frames` frames of `work` seconds each on a fake clock that the
// pacer's sleeps advance; returns the clock at the end.
double run(FramePacer& pacer, int frames, double work, double overshoot = 0) {
    double clock = 100;
    for (int i = 0; i < frames; ++i) {
        double wait = pacer.waitBefore(clock);
        if (wait > 0) clock += wait + overshoot;
        pacer.frameStarted(clock);
        clock += work;
    }
    return clock;
}

} // namespace

TEST(FramePacer, AFastFrameSleepsTheRestOfItsSixtieth) {
    FramePacer pacer(60);
    EXPECT_DOUBLE_EQ(pacer.waitBefore(10.0), 0); // nothing to wait for before the first frame
    pacer.frameStarted(10.0);
    EXPECT_NEAR(pacer.waitBefore(10.004), 1.0 / 60 - 0.004, 1e-9);
    EXPECT_DOUBLE_EQ(pacer.waitBefore(10.0 + 1.0 / 60), 0);
}

TEST(FramePacer, KeepsSixtyFramesASecondThroughSleepOvershoot) {
    FramePacer pacer(60);
    // 2 ms of work, every sleep waking 1 ms late: still 600 frames in 10 s.
    double end = run(pacer, 601, 0.002, 0.001);
    EXPECT_NEAR(end - 100, 10.0, 0.01);
}

TEST(FramePacer, ASlowFrameIsNotFollowedByARush) {
    FramePacer pacer(60);
    pacer.frameStarted(0);
    pacer.frameStarted(0.5); // a hitch of half a second
    EXPECT_NEAR(pacer.waitBefore(0.501), 1.0 / 60 - 0.001, 1e-9);
}

TEST(FramePacer, UncappedNeverWaits) {
    FramePacer pacer(0);
    EXPECT_NEAR(run(pacer, 100, 0.001) - 100, 0.1, 1e-9);
    pacer.setRate(30);
    pacer.frameStarted(5);
    EXPECT_NEAR(pacer.waitBefore(5), 1.0 / 30, 1e-9);
    pacer.setRate(0);
    EXPECT_DOUBLE_EQ(pacer.waitBefore(5), 0);
}
