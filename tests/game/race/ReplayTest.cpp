/*
 * Checks recording, the byte format, file saving and playback of replays. sample() records a fixed
 * race through begin, addFrame and addPickup, and most tests compare encoded bytes, as two replays
 * with the same bytes hold the same content. HandMade writes the format byte by byte without the
 * encoder, so the reader can be given values the recorder would not produce. Its field order and
 * the offsets in the damage test repeat the file layout, so a change of format has to be made in
 * both places.
 */
#include "race/Replay.h"

#include <gtest/gtest.h>

#include <functional>

#include <climits>
#include <cmath>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sys/resource.h>
#include <unistd.h>

namespace nc {
namespace {

// Three cars for `frames` frames: one on a circle, one standing, one that
// is put back on the road (a jump) halfway.
Replay sample(int frames = 120) {
    // The steps come in a fixed order: header fields, then begin with the cars, then one addFrame
    // per sample with a pose for each car, and the pickups and result at the end.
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
        float t = f * Replay::SAMPLE_MS / 1000.0f;
        Replay::Pose p[3];
        float a = t * 2.0f;
        p[0].position = Vec3(500 + 20 * std::cos(a), 3.5f, 400 + 20 * std::sin(a));
        p[0].rotation = glm::angleAxis(-a, Vec3(0, 1, 0));
        p[0].steer = 8.5f * std::sin(t);
        p[0].nitro = f % 10 < 3;
        p[1].position = Vec3(12.34f, 0.5f, 56.78f);
        // With 120 frames the car moves a metre per frame from x = 100 to 159, then stands at 900
        // from frame 60 on.
        p[2].position = Vec3(f < frames / 2 ? 100.0f + f : 900.0f, 1, 1200);
        // A tilted axis gives the packed rotation more than one non-zero vector component.
        p[2].rotation = glm::angleAxis(0.3f, glm::normalize(Vec3(0.2f, 1, 0.1f)));
        r.addFrame(static_cast<uint32_t>(f) * Replay::SAMPLE_MS, p);
    }
    // The reader refuses pickups that are out of order or long after the last frame. 1800 ms still
    // falls inside the 30-frame samples, which last about 1.9 s.
    r.addPickup(500, 3);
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
    EXPECT_EQ(back.encode(), bytes);
    EXPECT_EQ(back.frameCount(), r.frameCount());
    // Equal bytes alone would not reveal a field the writer leaves out, since it would be missing
    // from both encodings. The values are therefore checked against the ones sample() set.
    EXPECT_EQ(back.cars[0].model, 4);
    EXPECT_EQ(back.map, 3);
    EXPECT_EQ(back.level, 9);
    ASSERT_EQ(back.pickups().size(), 2u);
    EXPECT_EQ(back.pickups()[1].index, 17);
    for (size_t f = 0; f < r.frameCount(); ++f)
        for (int c = 0; c < 3; ++c) {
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
    // The process id in the name keeps test programs that run at the same time out of each other's
    // folders.
    auto dir = std::filesystem::temp_directory_path() / ("nc-replay-file-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    Replay r = sample();
    std::string error;
    // Neither folder exists yet, so save has to create both.
    auto file = dir / "sub" / "race.ncr";
    ASSERT_TRUE(r.save(file, error)) << error;
    // The second save has to replace an existing file, a different case from creating one.
    ASSERT_TRUE(r.save(file, error)) << error;
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir / "sub"), {}), 1) << "only the replay";
    Replay back;
    ASSERT_TRUE(Replay::load(file, back, error)) << error;
    EXPECT_EQ(back.encode(), r.encode());
    std::filesystem::remove_all(dir);
}

// The new file is written beside the old one and renamed over it: when the
// write cannot happen the old file stays whole.
TEST(Replay, AFailedSaveLeavesTheOldFileWhole) {
    auto dir = std::filesystem::temp_directory_path() / ("nc-replay-atomic-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    auto file = dir / "race.ncr";
    std::string error;
    Replay old = sample(30);
    ASSERT_TRUE(old.save(file, error)) << error;
    // A file-size limit below the new file's size: the write itself fails.
    auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
    // Going over the limit raises SIGXFSZ, which by default ends the process. With the signal
    // ignored, the write returns an error that save can report.
    rlimit oldLimit{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &oldLimit), 0);
    rlimit small = oldLimit;
    // Half the size of the 30-frame file, so the larger 60-frame one cannot fit. Only the soft
    // limit is lowered, which lets the process raise it again.
    small.rlim_cur = old.encode().size() / 2;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // The result is kept and checked later, so that the limit and the signal handler are restored
    // before any assertion can leave the test.
    const bool saved = sample(60).save(file, error);
    ::setrlimit(RLIMIT_FSIZE, &oldLimit);
    std::signal(SIGXFSZ, oldSignal);
    EXPECT_FALSE(saved);
    EXPECT_FALSE(error.empty());
    Replay back;
    ASSERT_TRUE(Replay::load(file, back, error)) << error;
    EXPECT_EQ(back.encode(), old.encode());
    std::filesystem::remove_all(dir);
}

// A link planted at the name an older temporary file had is not written through.
TEST(Replay, ASaveNeverWritesThroughALinkBesideIt) {
    auto dir = std::filesystem::temp_directory_path() / ("nc-replay-link-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    auto file = dir / "race.ncr";
    auto victim = dir / "victim.txt";
    std::ofstream(victim) << "keep me";
    // Opening race.ncr.tmp for writing in the ordinary way would follow the link and overwrite the
    // victim's text.
    std::filesystem::create_symlink(victim, file.string() + ".tmp");
    std::string error;
    Replay r = sample(30);
    ASSERT_TRUE(r.save(file, error)) << error;
    std::ifstream in(victim);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "keep me");
    Replay back;
    ASSERT_TRUE(Replay::load(file, back, error)) << error;
    EXPECT_EQ(back.encode(), r.encode());
    std::filesystem::remove_all(dir);
}

TEST(Replay, PosesComeBackWithinTheirQuantisation) {
    Replay r = sample();
    // Steps of 7 against a nitro pattern of 10 frames reach both its on and its off phases.
    for (size_t f = 0; f < r.frameCount(); f += 7) {
        // The time of a stored frame, so the errors measured come from packing and not from
        // interpolation.
        double t = r.frameTime(f) / 1000.0;
        float a = static_cast<float>(t) * 2.0f;
        Replay::Pose p = r.pose(0, t);
        EXPECT_LT(glm::length(p.position - Vec3(500 + 20 * std::cos(a), 3.5f, 400 + 20 * std::sin(a))),
                  0.01f);
        // The angle between two rotations is twice the arc cosine of their dot product. fabs is
        // needed because q and -q are the same rotation, and min keeps a rounded value above 1
        // from giving NaN.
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
    r.begin(std::vector<Replay::Car>(1), 64);
    // 60 m/s on a 20 m radius is 3 radians a second, or about 0.2 radians between frames.
    const float radius = 20, speed = 60;
    for (int f = 0; f < 60; ++f) {
        float a = f * Replay::SAMPLE_MS / 1000.0f * speed / radius;
        Replay::Pose p;
        p.position = Vec3(radius * std::cos(a), 0, radius * std::sin(a));
        r.addFrame(static_cast<uint32_t>(f) * Replay::SAMPLE_MS, &p);
    }
    float worst = 0;
    // Keeps away from both ends, so each time tested has at least two recorded frames on either
    // side for the curve.
    for (int f = 2; f < 56; ++f) {
        // Halfway between two frames, where a straight line would be farthest from the circle.
        double t = (f + 0.5) * Replay::SAMPLE_MS / 1000.0;
        Vec3 p = r.pose(0, t).position;
        worst = std::max(worst, std::fabs(glm::length(Vec2(p.x, p.z)) - radius));
    }
    // The distance between the middle of a chord and its arc, r(1 - cos(half the angle)), is
    // nearly 0.1 m here. Checking it proves that straight-line playback would miss the 0.015 m
    // limit.
    float chordSag = radius * (1 - std::cos(Replay::SAMPLE_MS / 1000.0f * speed / radius / 2));
    EXPECT_GT(chordSag, 0.09f);
    EXPECT_LT(worst, 0.015f);
}

TEST(Replay, AJumpIsHeldUntilItHappensNotSmoothedOver) {
    Replay r = sample();
    // Matches the f < frames / 2 switch in sample(): the first frame after the jump.
    size_t jump = r.frameCount() / 2;
    double before = r.frameTime(jump - 1) / 1000.0, at = r.frameTime(jump) / 1000.0;
    // Blending would put the car near x = 530, halfway between 159 and 900; it has to stay at 159.
    Vec3 mid = r.pose(2, (before + at) / 2).position;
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
    // Returns a changed copy, so the damage of one check does not carry over into the next.
    auto patched = [&](size_t at, uint8_t value) {
        std::vector<uint8_t> b = good;
        b[at] = value;
        return b;
    };
    EXPECT_FALSE(Replay::decode(patched(0, 'X'), out, error));
    EXPECT_NE(error.find("not a replay"), std::string::npos);
    // Numbers are stored low byte first, so offset 4, right after the four magic bytes, holds the
    // low byte of the version.
    EXPECT_FALSE(Replay::decode(patched(4, 9), out, error));
    EXPECT_NE(error.find("version 9"), std::string::npos);
    EXPECT_FALSE(Replay::decode(patched(6, 17), out, error)) << "map 17";
    // Adds up the fields ahead of the car count: magic, version, map, mode, level, laps, duration,
    // checkpoints, result, race time and pickup count, 22 bytes in all.
    const size_t carCountAt = 4 + 2 + 1 + 1 + 1 + 1 + 4 + 1 + 1 + 4 + 2;
    EXPECT_FALSE(Replay::decode(patched(carCountAt, 0), out, error));
    EXPECT_FALSE(Replay::decode(patched(carCountAt, 200), out, error));
    // A frame count far beyond what the bytes hold is not trusted.
    const size_t framesAt = carCountAt + 1 + 3 * 4;
    std::vector<uint8_t> huge = good;
    // Sets the highest byte of the count, turning 40 frames into more than two billion.
    huge[framesAt + 3] = 0x7f;
    EXPECT_FALSE(Replay::decode(huge, out, error));
    // Trailing bytes are not a replay of ours either.
    std::vector<uint8_t> longer = good;
    longer.push_back(0);
    EXPECT_FALSE(Replay::decode(longer, out, error));
}

namespace {

// A one-car replay put together by hand, to say what the writer never would.
struct HandMade {
    std::vector<uint8_t> bytes;
    void u8(uint8_t v) { bytes.push_back(v); }
    // Low byte first, whatever the machine's own order: 0x1234 is written as 34 12. u32 builds on
    // this in the same way.
    void u16(uint16_t v) {
        u8(static_cast<uint8_t>(v));
        u8(static_cast<uint8_t>(v >> 8));
    }
    void u32(uint32_t v) {
        u16(static_cast<uint16_t>(v));
        u16(static_cast<uint16_t>(v >> 16));
    }
    void f32(float v) {
        uint32_t bits;
        // Copies the bit pattern of the float; a cast would convert its value to an integer.
        std::memcpy(&bits, &v, 4);
        u32(bits);
    }
    // The frame count is merely what the header claims. The caller has to add that many frames
    // with whole or step and finish with pickups, or the bytes do not form a complete replay.
    HandMade(uint32_t frames, float duration = 60, float raceTime = 12) {
        for (char c : {'N', 'C', 'R', 'P'})
            u8(static_cast<uint8_t>(c));
        u16(Replay::VERSION);
        u8(2);   // map
        u8(0);   // mode
        u8(255); // level -1: a quick race
        u8(1);   // laps
        f32(duration);
        u8(0); // checkpoints
        u8(Replay::WON);
        f32(raceTime);
        u16(4);           // pickups in the scene
        u8(1);            // one car
        // Stored low byte first, so the model number 03 comes out ahead of the three paint bytes.
        u32(0x326496'03); // model 3 and its paint
        u32(frames);
    }
    // Writes a frame with full 32-bit coordinates, which is how a replay has to begin, as there is
    // no earlier frame to add to.
    void whole(uint16_t ms, int32_t x, int32_t y = 100, int32_t z = 5000) {
        u16(ms);
        u8(Replay::ABSOLUTE);
        u8(0);
        u32(static_cast<uint32_t>(x));
        u32(static_cast<uint32_t>(y));
        u32(static_cast<uint32_t>(z));
        u32(3u << 30);
    }
    // Writes a frame as 16-bit differences from the previous position, so the reader must add them
    // up, and that sum is where an overflow could arise.
    void step(uint16_t ms, int16_t dx, int16_t dy = 0, int16_t dz = 0) {
        u16(ms);
        u8(0);
        u8(0);
        u16(static_cast<uint16_t>(dx));
        u16(static_cast<uint16_t>(dy));
        u16(static_cast<uint16_t>(dz));
        u32(3u << 30);
    }
    // Closes the replay and has to come last: a count, then a time and an index for each entry.
    // Returning the object lets a table row take its bytes in the same expression.
    HandMade& pickups(std::vector<std::pair<uint32_t, uint16_t>> list) {
        u32(static_cast<uint32_t>(list.size()));
        for (auto [ms, index] : list) {
            u32(ms);
            u16(index);
        }
        return *this;
    }
};

// A valid replay by default: a start at x = 5000 cm and then 300 cm every 66 ms. The cases below
// spoil one value of it at a time.
HandMade driving(uint32_t frames, float duration = 60, float raceTime = 12) {
    HandMade h(frames, duration, raceTime);
    h.whole(0, 5000);
    for (uint32_t f = 1; f < frames; ++f)
        h.step(66, 300);
    return h;
}

} // namespace

// Every count, position, time and gap is checked as it is read: none can
// overflow, and a replay with nothing to show is no replay.
TEST(Replay, ReadingChecksEveryCountPositionTimeAndGap) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* reason; // empty: accepted
    };
    // The count is passed separately from the lambda that writes the frames, so both have to be
    // kept equal by hand. Otherwise the reader could refuse a row for a reason other than the one
    // named.
    auto built = [](std::function<void(HandMade&)> frames, uint32_t count) {
        HandMade h(count);
        frames(h);
        return h.pickups({}).bytes;
    };
    // One frame at time 0 and enough steps of the largest permitted gap to pass LONGEST_MS +
    // MAX_GAP_MS. The division rounds down, and the 2 makes up for that and for the first frame.
    const uint32_t longest = (Replay::LONGEST_MS + Replay::MAX_GAP_MS) / Replay::MAX_GAP_MS + 2;
    const std::vector<Case> cases = {
        {"a car driving", driving(30).pickups({{70, 1}, {70, 2}, {900, 0}}).bytes, ""},
        {"no frames", HandMade(0).pickups({}).bytes, "no frames"},
        {"a step past the largest position",
         built(
             [](HandMade& h) {
                 // Adding 100 to this would overflow a signed 32-bit number, so a reader that did
                 // its sum before its check would already have gone wrong.
                 h.whole(0, INT_MAX - 10);
                 h.step(66, 100);
             },
             2),
         "out of the world"},
        {"a step past the smallest position",
         built(
             [](HandMade& h) {
                 // The same at the negative end and on another axis, y, so that a check of x alone
                 // is not enough.
                 h.whole(0, 10, INT_MIN + 5);
                 h.step(66, 0, -100);
             },
             2),
         "out of the world"},
        {"a position beyond the world", built([](HandMade& h) { h.whole(0, 1500000000); }, 1),
         "out of the world"},
        {"the edge of the world", built([](HandMade& h) { h.whole(0, Replay::MAX_COORD_CM); }, 1), ""},
        {"a long gap between frames",
         built(
             [](HandMade& h) {
                 // 60000 still fits the 16-bit time field, so the format can carry it and the
                 // refusal has to come from the gap check.
                 h.whole(0, 5000);
                 h.step(60000, 1);
             },
             2),
         "gap"},
        {"a first frame long after the start", built([](HandMade& h) { h.whole(65000, 5000); }, 1), "gap"},
        {"a race longer than any recording",
         built(
             [longest](HandMade& h) {
                 h.whole(0, 5000);
                 // Each step is exactly the largest gap allowed, which leaves the total length as
                 // the one thing to refuse.
                 for (uint32_t f = 1; f < longest; ++f)
                     h.step(static_cast<uint16_t>(Replay::MAX_GAP_MS), 1);
             },
             longest),
         "longer than"},
        {"pickups out of order", driving(30).pickups({{900, 1}, {300, 2}}).bytes, "out of its race's time"},
        {"a pickup long after the race", driving(30).pickups({{4000000000u, 1}}).bytes,
         "out of its race's time"},
        {"a negative race time", driving(30, 60, -1).pickups({}).bytes, "set-up"},
        {"a negative duration", driving(30, -5).pickups({}).bytes, "set-up"},
        {"a duration of weeks", driving(30, 2.0e6f).pickups({}).bytes, "set-up"},
    };
    for (const Case& c : cases) {
        Replay out;
        std::string error;
        const bool read = Replay::decode(c.bytes, out, error);
        if (!*c.reason) {
            EXPECT_TRUE(read) << c.what << ": " << error;
            continue;
        }
        EXPECT_FALSE(read) << c.what;
        // Looking for the reason as well as the refusal shows that the intended check fired and
        // not some other one.
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
    }
}

// Random damage never crashes the reader; what it accepts it writes back the same.
TEST(Replay, RandomDamageIsEitherRefusedOrReadWhole) {
    const std::vector<uint8_t> good = sample(40).encode();
    // The fixed seed repeats the same damage in each run, so a failing round can be reproduced.
    std::mt19937 rng(7);
    for (int round = 0; round < 2000; ++round) {
        std::vector<uint8_t> b = good;
        int flips = 1 + static_cast<int>(rng() % 4);
        for (int i = 0; i < flips; ++i)
            b[rng() % b.size()] = static_cast<uint8_t>(rng());
        Replay out;
        std::string error;
        if (Replay::decode(b, out, error)) {
            // Plays one moment of each car. The pose itself is not checked, as damaged data may
            // well move it; the call just has to get through.
            for (int c = 0; c < static_cast<int>(out.cars.size()); ++c)
                (void)out.pose(c, 1.0);
            Replay again;
            ASSERT_TRUE(Replay::decode(out.encode(), again, error)) << error;
            // Compares against the accepted replay, not the original bytes, because the damage may
            // have changed real values.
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
    // Compared exactly, not within a tolerance: the kept car has the same packed frames, so
    // interpolating them must give the same numbers.
    EXPECT_EQ(ghost.pose(0, 1.234).position, r.pose(0, 1.234).position);
    Replay back;
    std::string error;
    // With no pickups and a single car the result must still be a replay the reader accepts.
    ASSERT_TRUE(Replay::decode(ghost.encode(), back, error)) << error;
}

} // namespace
} // namespace nc
