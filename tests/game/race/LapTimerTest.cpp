#include "race/LapTimer.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace nc {
namespace {

LapTimer run(const std::vector<std::pair<int, float>>& frames) {
    LapTimer t;
    for (auto [lapsLeft, clock] : frames)
        t.observe(lapsLeft, clock);
    return t;
}

// Laps left start at the configured count; the first step down is the
// start line, each later one a lap, the step below zero the finish.
TEST(LapTimer, TimesLapsBetweenLineCrossingsAndTheFinish) {
    LapTimer t = run({{2, 0}, {2, 1.5f}, {1, 2.0f}, {1, 40}, {0, 52.0f}, {0, 80}, {-1, 97.0f}, {-1, 98}});
    EXPECT_FLOAT_EQ(t.bestLap(), 45.0f);
    EXPECT_TRUE(t.finished());
    EXPECT_FLOAT_EQ(t.finishTime(), 97.0f);
}

TEST(LapTimer, NoLapUntilTheLineIsCrossedTwice) {
    LapTimer t = run({{3, 0}, {2, 1.0f}, {2, 50}});
    EXPECT_EQ(t.bestLap(), 0);
    EXPECT_FALSE(t.finished());
}

TEST(LapTimer, TheFirstFrameIsNotACrossing) {
    // A timer that first sees the counter already stepped down has seen no crossing.
    LapTimer t = run({{1, 10}, {0, 55}, {-1, 100}});
    EXPECT_FLOAT_EQ(t.bestLap(), 45.0f);
    EXPECT_FLOAT_EQ(t.finishTime(), 100.0f);
}

} // namespace
} // namespace nc
