/*
 * Tests the best results a player has set: race times, laps, distances and checkpoints, plus the
 * switch for showing ghosts. A finished result is offered to the profile, which stores it and
 * returns true only when it beats the one on file; the matching best call reads it back, with 0
 * standing for no record. Records are kept apart by map and by a second number such as laps or
 * race length, and they use the same encrypted store as the other profiles, so they need a flush
 * to outlive the process.
 */
#include "data/RecordProfile.h"
#include "data/DataEncryption.h"
#include "game/data/StoreFixture.h"

namespace nc::test {
namespace {

class RecordProfileTest : public StoreFixture {};

// Nothing has been written yet, so missing entries have to read as 0 for records, while ghosts are
// shown until the player turns them off.
TEST_F(RecordProfileTest, AFreshProfileHasNoRecordsAndShowsGhosts) {
    RecordProfile r;
    EXPECT_EQ(r.bestRaceTime(1, 2), 0);
    EXPECT_EQ(r.bestLap(1, 0), 0);
    EXPECT_EQ(r.bestDistance(1, 120), 0);
    EXPECT_EQ(r.bestCheckpoints(1, 120), 0);
    EXPECT_TRUE(r.ghostsOn());
}

// For times lower is better, and a tie does not count as a new record.
TEST_F(RecordProfileTest, TimesKeepTheFastestAndAreNeverRaised) {
    RecordProfile r;
    EXPECT_TRUE(r.offerRaceTime(1, 2, 150.5f));
    EXPECT_FALSE(r.offerRaceTime(1, 2, 151.0f));
    EXPECT_FALSE(r.offerRaceTime(1, 2, 150.5f)); // equal is not a record
    EXPECT_FLOAT_EQ(r.bestRaceTime(1, 2), 150.5f);
    EXPECT_TRUE(r.offerRaceTime(1, 2, 149.25f));
    EXPECT_FLOAT_EQ(r.bestRaceTime(1, 2), 149.25f);
    // Zero and negative times would beat any real one, and a stored 0 would look like no record,
    // so both are refused.
    EXPECT_FALSE(r.offerRaceTime(1, 2, 0));
    EXPECT_FALSE(r.offerRaceTime(1, 2, -3));
    EXPECT_FLOAT_EQ(r.bestRaceTime(1, 2), 149.25f);

    EXPECT_TRUE(r.offerLap(3, 1, 42.0f));
    EXPECT_FALSE(r.offerLap(3, 1, 43.0f));
    EXPECT_FLOAT_EQ(r.bestLap(3, 1), 42.0f);
}

// Here larger is better, and again a tie is refused. An offer of 0 is no record either.
TEST_F(RecordProfileTest, DistancesAndCheckpointsKeepTheLargest) {
    RecordProfile r;
    EXPECT_TRUE(r.offerDistance(4, 120, 2300.5f));
    EXPECT_FALSE(r.offerDistance(4, 120, 2000));
    EXPECT_TRUE(r.offerDistance(4, 120, 2400));
    EXPECT_FLOAT_EQ(r.bestDistance(4, 120), 2400);
    EXPECT_TRUE(r.offerCheckpoints(4, 90, 5));
    EXPECT_FALSE(r.offerCheckpoints(4, 90, 5));
    EXPECT_FALSE(r.offerCheckpoints(4, 90, 3));
    EXPECT_EQ(r.bestCheckpoints(4, 90), 5);
    EXPECT_FALSE(r.offerCheckpoints(4, 90, 0));
}

// A race time only compares with races of the same laps, a distance with
// races of the same length, and each map keeps its own.
TEST_F(RecordProfileTest, RecordsAreFiledByMapModeAndLength) {
    RecordProfile r;
    ASSERT_TRUE(r.offerRaceTime(1, 2, 150));
    // 220 is slower than 150 but is accepted, because it is the first result for three laps on
    // this map.
    EXPECT_TRUE(r.offerRaceTime(1, 3, 220));
    EXPECT_TRUE(r.offerRaceTime(2, 2, 170));
    EXPECT_FLOAT_EQ(r.bestRaceTime(1, 2), 150);
    ASSERT_TRUE(r.offerDistance(1, 120, 2000));
    EXPECT_EQ(r.bestDistance(1, 90), 0);
    ASSERT_TRUE(r.offerLap(1, 0, 60));
    // The second number of a lap record keeps entries apart as well: the 60 filed under 0 does not
    // show up under 1.
    EXPECT_EQ(r.bestLap(1, 1), 0);
}

TEST_F(RecordProfileTest, RecordsSurviveARestartEncryptedUnderNewTags) {
    {
        // The inner scope ends this profile before the restart, so the values read below come from
        // the file.
        RecordProfile r;
        r.offerRaceTime(5, 2, 123.45f);
        r.setGhostsOn(false);
        store().flush();
    }
    restartProcess();
    RecordProfile r;
    EXPECT_FLOAT_EQ(r.bestRaceTime(5, 2), 123.45f);
    EXPECT_FALSE(r.ghostsOn());
    // The tag is built from the map and the lap count, here 5 and 2. Changing its spelling would
    // orphan records already saved.
    EXPECT_TRUE(store().hasKey(DataEncryption::Encrypt("RecordRaceTime_5_2")));
    EXPECT_TRUE(store().hasKey(DataEncryption::Encrypt("GhostsOff")));
}

// A damaged entry reads as 0, which is no record, so the next valid time replaces it instead of
// being blocked by it for good.
TEST_F(RecordProfileTest, AnUnreadableEntryIsNoRecordAndIsReplaced) {
    store().setString(DataEncryption::Encrypt("RecordRaceTime_0_2"), "not base64!");
    RecordProfile r;
    EXPECT_EQ(r.bestRaceTime(0, 2), 0);
    EXPECT_TRUE(r.offerRaceTime(0, 2, 99));
    EXPECT_FLOAT_EQ(r.bestRaceTime(0, 2), 99);
}

// Hundredths are cut off, not rounded: 83.456 is 1 minute and 23.456 seconds and shows as 1:23.45.
// Seconds are padded to two digits, and a negative time shows as zero.
TEST(RecordTime, ShowsMinutesSecondsAndHundredths) {
    EXPECT_EQ(RecordProfile::formatTime(83.456f), "1:23.45");
    EXPECT_EQ(RecordProfile::formatTime(5.0f), "0:05.00");
    EXPECT_EQ(RecordProfile::formatTime(600.0f), "10:00.00");
    EXPECT_EQ(RecordProfile::formatTime(-1.0f), "0:00.00");
}

} // namespace
} // namespace nc::test
