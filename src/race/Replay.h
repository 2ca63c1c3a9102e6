#pragma once

#include "engine/core/Math.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace nc {

// A recorded race: what every car looked like at fixed moments of the race
// clock, and when each pickup was taken. Poses are kept quantised as they
// are recorded (centimetres, a packed rotation, half-degree steering), so a
// replay written and read back is the same replay, byte for byte.
//
// File layout (little-endian), version 1:
//   "NCRP", u16 version, u8 map, u8 mode, i8 level, u8 laps, f32 duration,
//   u8 checkpoints, u8 result, f32 race time, u16 pickups in the scene,
//   u8 cars, then per car u8 model, u8 red, u8 green, u8 blue;
//   u32 frames, then per frame u16 milliseconds since the last frame and per
//   car u8 flags (1 nitro, 2 absolute), i8 steer, the position as 3 × i32
//   centimetres when absolute or 3 × i16 centimetres since the car's last
//   frame otherwise, and u32 rotation;
//   u32 pickup events, each u32 milliseconds and u16 pickup index.
class Replay {
public:
    static constexpr uint16_t VERSION = 1;
    static constexpr int MAX_CARS = 11;
    // Fifteen poses a second, smoothed on playback.
    static constexpr uint32_t SAMPLE_MS = 66;
    // A file larger than this is not a replay of ours.
    static constexpr size_t MAX_FILE_BYTES = 64u << 20;
    // Recordings stop after two hours of race clock.
    static constexpr uint32_t LONGEST_MS = 2 * 3600 * 1000;
    // Frames come fifteen times a second; a pause of more than this between
    // two of them (or before the first) is no recording of ours.
    static constexpr uint32_t MAX_GAP_MS = 10 * 1000;
    // Positions are kept within 10 000 km of the origin, so that a position
    // plus any stored step still fits its 32 bits.
    static constexpr int32_t MAX_COORD_CM = 1'000'000'000;
    // A race set-up time (duration, race time) beyond a day is damage.
    static constexpr float MAX_SETUP_SECONDS = 24 * 3600;

    enum Result : uint8_t { NONE = 0, WON = 1, LOST = 2 };

    struct Car {
        uint8_t model = 0;
        uint8_t red = 255, green = 255, blue = 255;
        Color paint() const;
        void setPaint(const Color& c);
    };

    // One car at one moment, as stored.
    struct Packed {
        int32_t x = 0, y = 0, z = 0; // centimetres
        uint32_t rotation = 0;       // smallest three, 10 bits each
        int8_t steer = 0;            // half degrees
        uint8_t flags = 0;
    };

    // One car at one moment, as shown.
    struct Pose {
        Vec3 position{0.0f};
        Quat rotation{1, 0, 0, 0};
        float steer = 0; // degrees
        bool nitro = false;
    };

    struct Pickup {
        uint32_t ms = 0;
        uint16_t index = 0;
    };

    static constexpr uint8_t NITRO = 1;
    static constexpr uint8_t ABSOLUTE = 2;

    // Race set-up and outcome.
    uint8_t map = 0, mode = 0;
    int8_t level = -1;
    uint8_t laps = 0;
    float duration = 0;
    uint8_t checkpoints = 0;
    uint8_t result = NONE;
    float raceTime = 0;
    uint16_t pickupCount = 0;
    std::vector<Car> cars;

    // Recording: start with the cars, then one frame of poses (one per car)
    // at a time, in rising race time. A car that moved further than any car
    // can drive between two frames (a respawn) is not smoothed across the jump.
    void begin(std::vector<Car> carList, size_t expectedFrames);
    void addFrame(uint32_t ms, const Pose* poses);
    void addPickup(uint32_t ms, uint16_t index);

    size_t frameCount() const { return times_.size(); }
    uint32_t frameTime(size_t frame) const { return times_[frame]; }
    uint32_t lengthMs() const { return times_.empty() ? 0 : times_.back(); }
    const Packed& packed(size_t frame, int car) const { return poses_[frame * cars.size() + car]; }
    const std::vector<Pickup>& pickups() const { return pickups_; }

    // The same race with one car alone and no pickups (a ghost).
    Replay onlyCar(int car) const;

    // The pose of a car at a race time, smoothed between frames.
    Pose pose(int car, double seconds) const;
    static Pose unpack(const Packed& p);

    std::vector<uint8_t> encode() const;
    // False, with the reason, when the bytes are not a whole replay of this
    // version: no frames, a count, position, time or gap out of range.
    static bool decode(const std::vector<uint8_t>& bytes, Replay& out, std::string& error);

    // Written to a fresh temporary file beside it (never through a link),
    // synced and renamed over the old file, so a crash leaves the old file or
    // the new one, whole.
    bool save(const std::filesystem::path& file, std::string& error) const;
    // Only a regular file of at most `maxBytes` is read.
    static bool load(const std::filesystem::path& file, Replay& out, std::string& error,
                     size_t maxBytes = MAX_FILE_BYTES);

    bool operator==(const Replay& other) const { return encode() == other.encode(); }

private:
    size_t frameAt(uint32_t ms) const;

    std::vector<uint32_t> times_;
    std::vector<Packed> poses_;
    std::vector<Pickup> pickups_;
    std::vector<Packed> last_;
};

} // namespace nc
