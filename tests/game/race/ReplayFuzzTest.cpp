#include "race/Replay.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <random>

// The replay reader against damaged copies of a real recorded race: every
// cut, extreme numbers laid over every offset, and seeded bit flips. In the
// sanitizer build an overflow or a read out of bounds stops the run; in any
// build a replay the reader accepts must be one the game can play.

namespace nc {
namespace {

// The first seconds of a race the game recorded, two cars:
//   nitro-circuit --headless --autopilot --map 2 --opponents 1 --seed 12 --frames 600 --save-replay FILE
std::filesystem::path recordedRace() {
    return std::filesystem::path(NC_RACE_TEST_DATA) / "recorded-race.ncr";
}

// What playing it needs: frames in rising time, cars in the world, poses
// that are numbers, and the same bytes when written again.
void expectPlayable(const Replay& r, const std::string& what) {
    ASSERT_GT(r.frameCount(), 0u) << what;
    ASSERT_FALSE(r.cars.empty()) << what;
    for (size_t f = 0; f < r.frameCount(); ++f) {
        if (f > 0) {
            ASSERT_GT(r.frameTime(f), r.frameTime(f - 1)) << what;
        }
        for (int c = 0; c < static_cast<int>(r.cars.size()); ++c) {
            const Replay::Packed& p = r.packed(f, c);
            for (int32_t v : {p.x, p.y, p.z})
                ASSERT_LE(std::llabs(v), Replay::MAX_COORD_CM) << what;
        }
    }
    ASSERT_LE(r.lengthMs(), Replay::LONGEST_MS + Replay::MAX_GAP_MS) << what;
    const double length = r.lengthMs() / 1000.0;
    for (int c = 0; c < static_cast<int>(r.cars.size()); ++c)
        for (double t : {0.0, length * 0.37, length, length + 1}) {
            Replay::Pose p = r.pose(c, t);
            ASSERT_TRUE(std::isfinite(p.position.x) && std::isfinite(p.position.y) &&
                        std::isfinite(p.position.z))
                << what;
        }
    Replay again;
    std::string error;
    ASSERT_TRUE(Replay::decode(r.encode(), again, error)) << what << ": " << error;
    ASSERT_EQ(again.encode(), r.encode()) << what;
}

int tryBytes(const std::vector<uint8_t>& bytes, const std::string& what) {
    Replay out;
    std::string error;
    if (!Replay::decode(bytes, out, error)) {
        EXPECT_FALSE(error.empty()) << what;
        return 0;
    }
    expectPlayable(out, what);
    return 1;
}

} // namespace

TEST(ReplayFuzz, DamagedCopiesOfARecordedRaceAreRefusedOrPlayable) {
    Replay race;
    std::string error;
    ASSERT_TRUE(Replay::load(recordedRace(), race, error)) << error;
    const std::vector<uint8_t> good = race.encode();
    ASSERT_GT(race.cars.size(), 1u);
    expectPlayable(race, "the recording itself");

    int cases = 0, accepted = 0;
    // Every cut short of the end.
    for (size_t n = 0; n < good.size(); ++n, ++cases)
        accepted += tryBytes(std::vector<uint8_t>(good.begin(), good.begin() + static_cast<long>(n)),
                             "cut at " + std::to_string(n));

    // Numbers at the edges of their range laid over every offset (counts, times, positions).
    const uint32_t extremes[] = {0u, 0x7fffffffu, 0x80000000u, 0xffffffffu, 0x7ffffff0u};
    for (size_t at = 0; at + 4 <= good.size(); ++at)
        for (uint32_t v : extremes) {
            std::vector<uint8_t> b = good;
            for (int i = 0; i < 4; ++i)
                b[at + i] = static_cast<uint8_t>(v >> (8 * i));
            accepted += tryBytes(b, "word " + std::to_string(v) + " at " + std::to_string(at));
            ++cases;
        }

    // Seeded bit flips, one to four at a time.
    std::mt19937 rng(20260101);
    for (int round = 0; round < 3000; ++round, ++cases) {
        std::vector<uint8_t> b = good;
        const int flips = 1 + static_cast<int>(rng() % 4);
        for (int i = 0; i < flips; ++i)
            b[rng() % b.size()] ^= static_cast<uint8_t>(1u << (rng() % 8));
        accepted += tryBytes(b, "flips of round " + std::to_string(round));
    }
    EXPECT_GT(cases, 3000);
    EXPECT_GT(accepted, 0) << "some damage (a flag, a steer) still leaves a playable race";
}

} // namespace nc
