/*
 * Checks the recording of a race: frames of car poses are packed, encoded to bytes, saved, loaded
 * and played back between frames. Most tests start from the recording that sample() makes, whose
 * motion follows formulas, so the expected pose at a given time can be computed again. Round trips
 * compare the encoded bytes, which are exact, while poses are compared within the error of
 * packing. The remaining tests feed the reader damaged bytes and cut one car out of a recording.
 */
#include "race/Replay.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>

namespace nc {
namespace {

// Three cars for `frames` frames: one on a circle, one standing, one that
// is put back on the road (a jump) halfway.
Replay sample(int frames = 120) {
    Replay r;
    r.map = 3;
    r.mode = 1;
    r.level = 9;
    r.laps = 2;
    r.duration = 90;
    r.checkpoints = 4;
    r.pickupCount = 20;
    std::vector<Replay::Car> cars(3);
    cars[0].model = 4;
    cars[0].setPaint(Color{1, 0.5f, 0, 1});
    cars[1].model = 10;
    cars[2].model = 0;
    r.begin(cars, frames);
    for (int f = 0; f < frames; ++f) {
        // The pose is computed from the same time that addFrame gets, so a test can recover it
        // from frameTime alone.
        float t = f * Replay::SAMPLE_MS / 1000.0f;
        Replay::Pose p[3];
        float a = t * 2.0f;
        p[0].position = Vec3(500 + 20 * std::cos(a), 3.5f, 400 + 20 * std::sin(a));
        p[0].rotation = glm::angleAxis(-a, Vec3(0, 1, 0));
        p[0].steer = 8.5f * std::sin(t);
        // On for the first three frames of every ten.
        p[0].nitro = f % 10 < 3;
        p[1].position = Vec3(12.34f, 0.5f, 56.78f);
        // With 120 frames x climbs from 100 to 159 in frame 59 and is 900 from frame 60 on.
        p[2].position = Vec3(f < frames / 2 ? 100.0f + f : 900.0f, 1, 1200);
        p[2].rotation = glm::angleAxis(0.3f, glm::normalize(Vec3(0.2f, 1, 0.1f)));
        r.addFrame(static_cast<uint32_t>(f) * Replay::SAMPLE_MS, p);
    }
    r.addPickup(500, 3);
    // The second pickup index, 17, stays below the pickup count of 20 set above.
    r.addPickup(1800, 17);
    r.result = Replay::WON;
    r.raceTime = 7.9f;
    return r;
}

TEST(Replay, WrittenAndReadBackIsTheSameReplayByteForByte) {
    Replay r = sample();
    std::vector<uint8_t> bytes = r.encode();
    Replay back;
    std::string error;
    ASSERT_TRUE(Replay::decode(bytes, back, error)) << error;
    // Packing loses precision only once, when a frame is added. Encoding what was decoded must
    // therefore give the very same bytes.
    EXPECT_EQ(back.encode(), bytes);
    EXPECT_EQ(back.frameCount(), r.frameCount());
    EXPECT_EQ(back.cars[0].model, 4);
    EXPECT_EQ(back.map, 3);
    EXPECT_EQ(back.level, 9);
    ASSERT_EQ(back.pickups().size(), 2u);
    EXPECT_EQ(back.pickups()[1].index, 17);
    for (size_t f = 0; f < r.frameCount(); ++f)
        for (int c = 0; c < 3; ++c) {
            // The packed fields are compared rather than the poses, so even a difference of one
            // step would show.
            const Replay::Packed &a = r.packed(f, c), &b = back.packed(f, c);
            ASSERT_EQ(a.x, b.x);
            ASSERT_EQ(a.y, b.y);
            ASSERT_EQ(a.z, b.z);
            ASSERT_EQ(a.rotation, b.rotation);
            ASSERT_EQ(a.steer, b.steer);
            ASSERT_EQ(a.flags, b.flags);
        }
}

TEST(Replay, AFileRoundTripKeepsTheBytesAndLeavesNoTemporaryFile) {
    auto dir = std::filesystem::temp_directory_path() / "nc-replay-file";
    // Leftovers of an earlier run are removed first. Afterwards neither the folder nor its "sub"
    // folder exists, so save has to create both.
    std::filesystem::remove_all(dir);
    Replay r = sample();
    std::string error;
    auto file = dir / "sub" / "race.ncr";
    ASSERT_TRUE(r.save(file, error)) << error;
    EXPECT_FALSE(std::filesystem::exists(file.string() + ".tmp"));
    Replay back;
    ASSERT_TRUE(Replay::load(file, back, error)) << error;
    EXPECT_EQ(back.encode(), r.encode());
    std::filesystem::remove_all(dir);
}

// The new file is written beside the old one and renamed over it: when the
// write cannot happen the old file stays whole.
TEST(Replay, AFailedSaveLeavesTheOldFileWhole) {
    auto dir = std::filesystem::temp_directory_path() / "nc-replay-atomic";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    auto file = dir / "race.ncr";
    std::string error;
    Replay old = sample(30);
    ASSERT_TRUE(old.save(file, error)) << error;
    // A directory now occupies the name that save writes to first, so the second save fails before
    // it can touch race.ncr.
    std::filesystem::create_directories(file.string() + ".tmp"); // the temporary cannot be created
    EXPECT_FALSE(sample(60).save(file, error));
    EXPECT_FALSE(error.empty());
    Replay back;
    ASSERT_TRUE(Replay::load(file, back, error)) << error;
    EXPECT_EQ(back.encode(), old.encode());
    std::filesystem::remove_all(dir);
}

TEST(Replay, PosesComeBackWithinTheirQuantisation) {
    Replay r = sample();
    // Steps of 7 meet every position in the nitro pattern of ten frames, so both its on and off
    // frames are checked.
    for (size_t f = 0; f < r.frameCount(); f += 7) {
        double t = r.frameTime(f) / 1000.0;
        float a = static_cast<float>(t) * 2.0f;
        Replay::Pose p = r.pose(0, t);
        EXPECT_LT(glm::length(p.position - Vec3(500 + 20 * std::cos(a), 3.5f, 400 + 20 * std::sin(a))),
                  0.01f);
        // The angle between two rotations is twice the arc cosine of their dot product. The
        // absolute value is needed because q and -q are the same rotation, and the limit of 1
        // keeps rounding from pushing acos out of its range.
        float angle = glm::degrees(
            2 *
            std::acos(std::min(1.0f, std::fabs(glm::dot(p.rotation, glm::angleAxis(-a, Vec3(0, 1, 0)))))));
        EXPECT_LT(angle, 0.3f);
        EXPECT_NEAR(p.steer, 8.5f * std::sin(static_cast<float>(t)), 0.26f);
        EXPECT_EQ(p.nitro, f % 10 < 3);
    }
}

// Fifteen frames a second on a tight circle: a straight line between frames
// would cut the corner by a decimetre; the curve stays on it.
TEST(Replay, PlaybackBetweenFramesFollowsTheCurve) {
    Replay r;
    // The second argument may exceed the number of frames that follow: 64 here for 60.
    r.begin(std::vector<Replay::Car>(1), 64);
    const float radius = 20, speed = 60;
    for (int f = 0; f < 60; ++f) {
        float a = f * Replay::SAMPLE_MS / 1000.0f * speed / radius;
        Replay::Pose p;
        p.position = Vec3(radius * std::cos(a), 0, radius * std::sin(a));
        r.addFrame(static_cast<uint32_t>(f) * Replay::SAMPLE_MS, &p);
    }
    float worst = 0;
    // The first and last frames are left out, where the curve has fewer neighbours to follow.
    for (int f = 2; f < 56; ++f) {
        // Halfway between two frames is where a straight line would be farthest from the circle.
        double t = (f + 0.5) * Replay::SAMPLE_MS / 1000.0;
        Vec3 p = r.pose(0, t).position;
        worst = std::max(worst, std::fabs(glm::length(Vec2(p.x, p.z)) - radius));
    }
    // At 60 m/s on a 20 m radius the car turns about 0.2 rad per frame, so the sag is 20 * (1 -
    // cos 0.1), or about 0.1 m. The first check below proves that the test could tell a straight
    // line from the curve.
    float chordSag = radius * (1 - std::cos(Replay::SAMPLE_MS / 1000.0f * speed / radius / 2));
    EXPECT_GT(chordSag, 0.09f);
    EXPECT_LT(worst, 0.015f);
}

TEST(Replay, AJumpIsHeldUntilItHappensNotSmoothedOver) {
    Replay r = sample();
    // Frame 60 of 120, the first one at the new place.
    size_t jump = r.frameCount() / 2;
    double before = r.frameTime(jump - 1) / 1000.0, at = r.frameTime(jump) / 1000.0;
    Vec3 mid = r.pose(2, (before + at) / 2).position;
    // Blending would put the car near 530, halfway between 159 and 900; it has to stay at 159
    // until the jump's own frame.
    EXPECT_NEAR(mid.x, r.pose(2, before).position.x, 0.01f);
    EXPECT_NEAR(r.pose(2, at).position.x, 900.0f, 0.01f);
}

TEST(Replay, DamagedBytesAreRefusedWithAReason) {
    const std::vector<uint8_t> good = sample(40).encode();
    Replay out;
    std::string error;
    // Cut anywhere short of the end.
    for (size_t n = 0; n < good.size(); n += 13) {
        std::vector<uint8_t> cut(good.begin(), good.begin() + static_cast<long>(n));
        EXPECT_FALSE(Replay::decode(cut, out, error)) << "cut at " << n;
        EXPECT_FALSE(error.empty());
    }
    auto patched = [&](size_t at, uint8_t value) {
        std::vector<uint8_t> b = good;
        b[at] = value;
        return b;
    };
    EXPECT_FALSE(Replay::decode(patched(0, 'X'), out, error));
    EXPECT_NE(error.find("not a replay"), std::string::npos);
    EXPECT_FALSE(Replay::decode(patched(4, 9), out, error));
    EXPECT_NE(error.find("version 9"), std::string::npos);
    EXPECT_FALSE(Replay::decode(patched(6, 17), out, error)) << "map 17";
    // The terms add up to 22. The first two, 4 and 2, lead to the map byte at 6 that is patched
    // above.
    const size_t carCountAt = 4 + 2 + 1 + 1 + 1 + 1 + 4 + 1 + 1 + 4 + 2;
    EXPECT_FALSE(Replay::decode(patched(carCountAt, 0), out, error));
    EXPECT_FALSE(Replay::decode(patched(carCountAt, 200), out, error));
    // A frame count far beyond what the bytes hold is not trusted.
    const size_t framesAt = carCountAt + 1 + 3 * 4;
    std::vector<uint8_t> huge = good;
    // Sets the highest byte of the count, which turns 40 into more than two thousand million.
    huge[framesAt + 3] = 0x7f;
    EXPECT_FALSE(Replay::decode(huge, out, error));
    // Trailing bytes are not a replay of ours either.
    std::vector<uint8_t> longer = good;
    longer.push_back(0);
    EXPECT_FALSE(Replay::decode(longer, out, error));
}

// Random damage never crashes the reader; what it accepts it writes back the same.
TEST(Replay, RandomDamageIsEitherRefusedOrReadWhole) {
    const std::vector<uint8_t> good = sample(40).encode();
    // A fixed seed makes a failing round repeat in the next run.
    std::mt19937 rng(7);
    for (int round = 0; round < 2000; ++round) {
        std::vector<uint8_t> b = good;
        int flips = 1 + static_cast<int>(rng() % 4);
        // A flip may hit the same byte twice or write the value already there, so some rounds can
        // leave the bytes as they were.
        for (int i = 0; i < flips; ++i)
            b[rng() % b.size()] = static_cast<uint8_t>(rng());
        Replay out;
        std::string error;
        if (Replay::decode(b, out, error)) {
            // Whatever was accepted must also play back, so each car is asked for a pose.
            for (int c = 0; c < static_cast<int>(out.cars.size()); ++c)
                (void)out.pose(c, 1.0);
            Replay again;
            ASSERT_TRUE(Replay::decode(out.encode(), again, error)) << error;
            ASSERT_EQ(again.encode(), out.encode());
        }
    }
}

TEST(Replay, OneCarAloneKeepsItsFramesAndDropsThePickups) {
    Replay r = sample();
    Replay ghost = r.onlyCar(0);
    ASSERT_EQ(ghost.cars.size(), 1u);
    EXPECT_EQ(ghost.cars[0].model, 4);
    EXPECT_EQ(ghost.frameCount(), r.frameCount());
    EXPECT_TRUE(ghost.pickups().empty());
    // The time lies between two frames, and the positions must be exactly equal, so the packed
    // frames have to carry over without being changed.
    EXPECT_EQ(ghost.pose(0, 1.234).position, r.pose(0, 1.234).position);
    Replay back;
    std::string error;
    ASSERT_TRUE(Replay::decode(ghost.encode(), back, error)) << error;
}

} // namespace
} // namespace nc
