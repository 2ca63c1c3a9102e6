/*
 * Checks clockText against a table: fractions are cut, not rounded, so 59.9 gives 0:59; minutes
 * run on past 59 without hours; negative, NaN and infinite input reads 0:00.
 */
#include "engine/ui/ClockText.h"

#include <gtest/gtest.h>

#include <limits>

using nc::ui::clockText;

TEST(ClockText, MinutesAndTwoDigitSeconds) {
    const std::pair<float, const char*> cases[] = {
        {0.0f, "0:00"},
        {65.0f, "1:05"},
        {120.0f, "2:00"},
        {59.9f, "0:59"},
        {60.0f, "1:00"},
        {125.7f, "2:05"},
        {9.99f, "0:09"},
        {600.0f, "10:00"},
        {3599.99f, "59:59"},
        {3600.0f, "60:00"},
        {-4.0f, "0:00"},
        {std::numeric_limits<float>::quiet_NaN(), "0:00"},
        {std::numeric_limits<float>::infinity(), "0:00"},
    };
    for (auto [seconds, text] : cases)
        EXPECT_EQ(clockText(seconds), text) << seconds;
}
