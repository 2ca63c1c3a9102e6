/*
 * Records a race as compact frames, plays it back smoothly and converts it to and from a byte
 * format. begin() sets the cars, addFrame() packs one pose for each car into a flat array ordered
 * by frame and then car, and pose() unpacks neighbouring frames and blends them. encode() stores
 * most moves as 16-bit steps from the previous frame, and decode() checks the input as it rebuilds
 * the same arrays. The ABSOLUTE flag links the two sides: it marks a position stored whole and
 * also a jump that playback must not blend across.
 */
#include "race/Replay.h"

#include "engine/core/SafeFile.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstring>

namespace nc {

namespace {

constexpr char MAGIC[4] = {'N', 'C', 'R', 'P'};
// Further than this between two frames is a jump, not driving (about 230 m/s).
constexpr int32_t JUMP_CM = 1500;
// No component but the largest can exceed 1/sqrt(2) in size, since two such squares would already
// add up to more than 1. Scaling by this range spends all the steps on values that can occur.
constexpr float ROT_RANGE = 0.70710678f; // the three smallest components of a unit quaternion
// Ten bits for each of three components, which with the 2-bit index of the largest fills 32 bits.
// It also serves as the bit mask when unpacking.
constexpr uint32_t ROT_STEPS = 1023;
// The fixed fields in the order encode() writes them, 23 bytes up to and including the car count.
// A field added there has to be added here too, because decode() reads them all after one length
// check.
constexpr size_t HEADER_BYTES = 4 + 2 + 1 + 1 + 1 + 1 + 4 + 1 + 1 + 4 + 2 + 1;
constexpr size_t CAR_BYTES = 4;
// Flags, steer, three 16-bit steps and the rotation: 12 bytes. A whole position uses 32-bit
// coordinates instead and takes 18.
constexpr size_t DELTA_POSE_BYTES = 1 + 1 + 6 + 4;
constexpr size_t PICKUP_BYTES = 6;

// Clamped while still a double, because converting an out-of-range value to an integer is
// undefined. A coordinate of 1.234 m becomes 123, and one that is not finite becomes 0.
int32_t centimetres(float metres) {
    if (!std::isfinite(metres)) return 0;
    double cm = std::round(static_cast<double>(metres) * 100.0);
    const double limit = Replay::MAX_COORD_CM;
    return static_cast<int32_t>(std::clamp(cm, -limit, limit));
}

// Stores which component is largest in the top two bits and the other three as ten-bit steps, in
// x, y, z, w order with the largest skipped. For x = y = z = 0 and w = 1 the index is 3 and each
// step is 0.5 * 1023 = 511.5, rounded to 512.
uint32_t packRotation(Quat q) {
    float c[4] = {q.x, q.y, q.z, q.w};
    float len = std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2] + c[3] * c[3]);
    if (!std::isfinite(len) || len < 1e-6f) return 3u << 30; // identity
    int big = 0;
    for (int i = 1; i < 4; ++i)
        if (std::fabs(c[i]) > std::fabs(c[big])) big = i;
    // A quaternion and its negative are the same rotation, so the signs are flipped to make the
    // largest component positive. Its sign then needs no bit, and unpackRotation() can take the
    // positive root.
    float sign = c[big] < 0 ? -1.0f : 1.0f;
    uint32_t out = static_cast<uint32_t>(big) << 30;
    int shift = 20;
    for (int i = 0; i < 4; ++i) {
        if (i == big) continue;
        float v = std::clamp(c[i] * sign / len / ROT_RANGE, -1.0f, 1.0f);
        auto step = static_cast<uint32_t>(std::lround((v * 0.5f + 0.5f) * ROT_STEPS));
        out |= step << shift;
        shift -= 10;
    }
    return out;
}

Quat unpackRotation(uint32_t bits) {
    int big = static_cast<int>(bits >> 30);
    float c[4];
    float sum = 0;
    int shift = 20;
    for (int i = 0; i < 4; ++i) {
        if (i == big) continue;
        float v = static_cast<float>((bits >> shift) & ROT_STEPS) / ROT_STEPS * 2.0f - 1.0f;
        c[i] = v * ROT_RANGE;
        sum += c[i] * c[i];
        shift -= 10;
    }
    // The left-out component follows from the unit length. Rounding can push the sum slightly
    // above 1, and the max keeps the root from becoming NaN.
    c[big] = std::sqrt(std::max(0.0f, 1.0f - sum));
    // The constructor takes w first, while c is ordered x, y, z, w.
    return glm::normalize(Quat(c[3], c[0], c[1], c[2]));
}

// One signed byte holds -63.5 to 63.5 degrees in half-degree steps: 12.3 becomes 25 and is read
// back as 12.5.
int8_t halfDegrees(float degrees) {
    if (!std::isfinite(degrees)) return 0;
    return static_cast<int8_t>(std::clamp(std::lround(degrees * 2.0f), -127L, 127L));
}

Vec3 toMetres(const Replay::Packed& p) {
    return Vec3(static_cast<float>(p.x) * 0.01f, static_cast<float>(p.y) * 0.01f,
                static_cast<float>(p.z) * 0.01f);
}

// Puts the low byte first by shifting, so the file is the same whatever the machine's byte order.
class Writer {
public:
    std::vector<uint8_t> bytes;
    void u8(uint8_t v) { bytes.push_back(v); }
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
        std::memcpy(&bits, &v, 4);
        u32(bits);
    }
};

// The reads do no bounds checks: a caller must compare left() with the bytes it is about to take.
// The buffer is held by reference and has to outlive the reader.
class Reader {
public:
    Reader(const std::vector<uint8_t>& b) : bytes_(b) {}
    size_t left() const { return bytes_.size() - at_; }
    uint8_t u8() { return bytes_[at_++]; }
    uint16_t u16() {
        // Read in a statement of its own, since the order in which two u8() calls in one
        // expression run is not fixed.
        uint16_t lo = u8();
        return static_cast<uint16_t>(lo | (u8() << 8));
    }
    uint32_t u32() {
        uint32_t lo = u16();
        return lo | (static_cast<uint32_t>(u16()) << 16);
    }
    float f32() {
        uint32_t bits = u32();
        float v;
        std::memcpy(&v, &bits, 4);
        return v;
    }

private:
    const std::vector<uint8_t>& bytes_;
    size_t at_ = 0;
};

bool fitsDelta(int64_t d) {
    return d >= -32768 && d <= 32767;
}

bool inRange(int64_t cm) {
    return cm >= -Replay::MAX_COORD_CM && cm <= Replay::MAX_COORD_CM;
}

bool setUpTimeInRange(float seconds) {
    return std::isfinite(seconds) && seconds >= 0 && seconds <= Replay::MAX_SETUP_SECONDS;
}

} // namespace

Color Replay::Car::paint() const {
    return Color{red / 255.0f, green / 255.0f, blue / 255.0f, 1.0f};
}

void Replay::Car::setPaint(const Color& c) {
    auto byte = [](float v) {
        // A channel that is not finite counts as full. Rounding gives 128 for 0.5, and paint()
        // divides by 255 to get back about 0.502.
        return static_cast<uint8_t>(std::lround(std::clamp(std::isfinite(v) ? v : 1.0f, 0.0f, 1.0f) * 255));
    };
    red = byte(c.r);
    green = byte(c.g);
    blue = byte(c.b);
}

// Starts a new recording: old frames and pickups go, but the race set-up fields stay as they are.
// The expected frame count only reserves memory and is no limit.
void Replay::begin(std::vector<Car> carList, size_t expectedFrames) {
    cars = std::move(carList);
    times_.clear();
    poses_.clear();
    pickups_.clear();
    last_.assign(cars.size(), Packed{});
    times_.reserve(expectedFrames);
    poses_.reserve(expectedFrames * cars.size());
}

// `poses` must hold one entry per car, in the order given to begin(). Times have to rise from
// frame to frame by no more than MAX_GAP_MS, or decode() will refuse the encoded replay.
void Replay::addFrame(uint32_t ms, const Pose* poses) {
    const bool first = times_.empty();
    times_.push_back(ms);
    for (size_t c = 0; c < cars.size(); ++c) {
        const Pose& in = poses[c];
        Packed p;
        p.x = centimetres(in.position.x);
        p.y = centimetres(in.position.y);
        p.z = centimetres(in.position.z);
        p.rotation = packRotation(in.rotation);
        p.steer = halfDegrees(in.steer);
        p.flags = in.nitro ? NITRO : 0;
        const Packed& was = last_[c];
        // Widened to 64 bits before subtracting, so the difference of two 32-bit coordinates
        // cannot overflow.
        int64_t dx = static_cast<int64_t>(p.x) - was.x, dy = static_cast<int64_t>(p.y) - was.y,
                dz = static_cast<int64_t>(p.z) - was.z;
        // Measured on the largest single axis, not the straight-line distance: a move of 1500 cm
        // along x is still driving, 1501 is a jump.
        bool jump = std::max({std::llabs(dx), std::llabs(dy), std::llabs(dz)}) > JUMP_CM;
        if (first || jump) p.flags |= ABSOLUTE;
        poses_.push_back(p);
        last_[c] = p;
    }
}

// Pickups must be added in time order with an index below pickupCount; decode() rejects a list
// that breaks either rule.
void Replay::addPickup(uint32_t ms, uint16_t index) {
    pickups_.push_back(Pickup{ms, index});
}

// Keeps the race set-up and the frame times and picks one car's poses. An index outside the car
// list gives a replay with no cars and no frames, which GhostStore::isBetter() turns down.
Replay Replay::onlyCar(int car) const {
    Replay out = *this;
    out.pickupCount = 0;
    out.pickups_.clear();
    if (car < 0 || car >= static_cast<int>(cars.size())) {
        out.cars.clear();
        out.times_.clear();
        out.poses_.clear();
        out.last_.clear();
        return out;
    }
    out.cars = {cars[static_cast<size_t>(car)]};
    out.poses_.clear();
    out.poses_.reserve(times_.size());
    for (size_t f = 0; f < times_.size(); ++f)
        out.poses_.push_back(packed(f, car));
    // The car's last pose comes along, so a later addFrame() still measures its jump from the
    // right place.
    out.last_ = {last_.empty() ? Packed{} : last_[static_cast<size_t>(car)]};
    return out;
}

Replay::Pose Replay::unpack(const Packed& p) {
    Pose out;
    out.position = toMetres(p);
    out.rotation = unpackRotation(p.rotation);
    out.steer = static_cast<float>(p.steer) * 0.5f;
    out.nitro = (p.flags & NITRO) != 0;
    return out;
}

size_t Replay::frameAt(uint32_t ms) const {
    // The last frame at or before ms.
    auto it = std::upper_bound(times_.begin(), times_.end(), ms);
    return it == times_.begin() ? 0 : static_cast<size_t>(it - times_.begin()) - 1;
}

// Before the first frame and after the last the nearest frame is held. In between, the position
// follows a curve, rotation and steering are blended, and nitro keeps the earlier frame's value.
// With no frames or a bad car number the result is a default pose.
Replay::Pose Replay::pose(int car, double seconds) const {
    if (times_.empty() || car < 0 || car >= static_cast<int>(cars.size())) return Pose{};
    double ms = std::max(0.0, seconds * 1000.0);
    // Capped at 4.0e9 because a larger double might not fit the unsigned 32-bit time.
    size_t i = frameAt(static_cast<uint32_t>(std::min(ms, 4.0e9)));
    const Packed& a = packed(i, car);
    if (i + 1 >= times_.size() || ms <= times_[i]) return unpack(a);
    const Packed& b = packed(i + 1, car);
    if (b.flags & ABSOLUTE) return unpack(a); // a jump: hold until it happens
    double t0 = times_[i], t1 = times_[i + 1];
    float u = static_cast<float>((ms - t0) / (t1 - t0));
    Pose pa = unpack(a), pb = unpack(b);
    // Cubic Hermite through the frames, with tangents from the neighbours,
    // so corners stay round between fifteen frames a second.
    Vec3 before = pa.position, after = pb.position;
    double tb = t0, ta = t1;
    // If the earlier frame is itself a jump, the one before it lies elsewhere on the map and would
    // bend the curve towards it. The tangent then uses only the two frames being blended.
    if (i > 0 && !(a.flags & ABSOLUTE)) {
        before = toMetres(packed(i - 1, car));
        tb = times_[i - 1];
    }
    // The same rule at the far end: a jump after the second frame must not pull on the curve
    // before it.
    if (i + 2 < times_.size() && !(packed(i + 2, car).flags & ABSOLUTE)) {
        after = toMetres(packed(i + 2, car));
        ta = times_[i + 2];
    }
    float span = static_cast<float>(t1 - t0);
    // Each tangent is the average speed between the outer points, scaled to this interval, so
    // uneven frame gaps do not distort it. At a steady 30 m/s with frames every 100 ms at 0, 3, 6
    // and 9 m, both middle tangents are 6 * 100 / 200 = 3, and halfway the car is at 4.5 m.
    Vec3 m0 = (pb.position - before) * (span / static_cast<float>(t1 - tb));
    Vec3 m1 = (after - pa.position) * (span / static_cast<float>(ta - t0));
    float u2 = u * u, u3 = u2 * u;
    Pose out;
    out.position = (2 * u3 - 3 * u2 + 1) * pa.position + (u3 - 2 * u2 + u) * m0 +
                   (-2 * u3 + 3 * u2) * pb.position + (u3 - u2) * m1;
    out.rotation = glm::slerp(pa.rotation, pb.rotation, u);
    out.steer = pa.steer + (pb.steer - pa.steer) * u;
    out.nitro = pa.nitro;
    return out;
}

// Writes header, cars, frames and pickups in exactly the order decode() reads them. A change to
// the layout needs the same change there and in the size constants.
std::vector<uint8_t> Replay::encode() const {
    Writer w;
    // An estimate with every pose stored as a step; the 8 covers the frame and pickup counts.
    // Whole positions make the buffer grow past it.
    w.bytes.reserve(HEADER_BYTES + cars.size() * CAR_BYTES + 8 +
                    times_.size() * (2 + cars.size() * DELTA_POSE_BYTES) + pickups_.size() * PICKUP_BYTES);
    for (char c : MAGIC)
        w.u8(static_cast<uint8_t>(c));
    w.u16(VERSION);
    w.u8(map);
    w.u8(mode);
    w.u8(static_cast<uint8_t>(level));
    w.u8(laps);
    w.f32(duration);
    w.u8(checkpoints);
    w.u8(result);
    w.f32(raceTime);
    w.u16(pickupCount);
    w.u8(static_cast<uint8_t>(cars.size()));
    for (const Car& c : cars) {
        w.u8(c.model);
        w.u8(c.red);
        w.u8(c.green);
        w.u8(c.blue);
    }
    w.u32(static_cast<uint32_t>(times_.size()));
    uint32_t lastMs = 0;
    for (size_t f = 0; f < times_.size(); ++f) {
        // Time is stored as the gap since the previous frame, and for the first frame since 0, so
        // a gap must fit in 16 bits.
        w.u16(static_cast<uint16_t>(times_[f] - lastMs));
        lastMs = times_[f];
        for (size_t c = 0; c < cars.size(); ++c) {
            const Packed& p = poses_[f * cars.size() + c];
            const Packed* was = f > 0 ? &poses_[(f - 1) * cars.size() + c] : nullptr;
            // The size test matters if JUMP_CM is ever raised above 32767; until then a recorded
            // move that large already carries the mark.
            bool absolute = !was || (p.flags & ABSOLUTE) || !fitsDelta(int64_t{p.x} - was->x) ||
                            !fitsDelta(int64_t{p.y} - was->y) || !fitsDelta(int64_t{p.z} - was->z);
            // The flag must agree with the form written next, because decode() chooses between 12
            // and 6 position bytes by it.
            w.u8(static_cast<uint8_t>(absolute ? (p.flags | ABSOLUTE) : p.flags));
            w.u8(static_cast<uint8_t>(p.steer));
            if (absolute) {
                w.u32(static_cast<uint32_t>(p.x));
                w.u32(static_cast<uint32_t>(p.y));
                w.u32(static_cast<uint32_t>(p.z));
            } else {
                // A negative step wraps and comes back through the signed cast in decode(): -5 is
                // written as 65531 and read as -5.
                w.u16(static_cast<uint16_t>(p.x - was->x));
                w.u16(static_cast<uint16_t>(p.y - was->y));
                w.u16(static_cast<uint16_t>(p.z - was->z));
            }
            w.u32(p.rotation);
        }
    }
    w.u32(static_cast<uint32_t>(pickups_.size()));
    for (const Pickup& p : pickups_) {
        w.u32(p.ms);
        w.u16(p.index);
    }
    // A member of a local object is not moved automatically on return, so without the move the
    // whole buffer would be copied.
    return std::move(w.bytes);
}

// Builds into a local replay and hands it over only at the end, so on failure `result` is
// unchanged and `error` says why. Each read is preceded by a length check that covers it.
bool Replay::decode(const std::vector<uint8_t>& bytes, Replay& result, std::string& error) {
    auto fail = [&error](const std::string& why) {
        error = why;
        return false;
    };
    if (bytes.size() > MAX_FILE_BYTES) return fail("the file is too large to be a replay");
    Reader r(bytes);
    if (r.left() < HEADER_BYTES) return fail("the file is too short to be a replay");
    for (char c : MAGIC)
        if (r.u8() != static_cast<uint8_t>(c)) return fail("the file is not a replay");
    uint16_t version = r.u16();
    if (version != VERSION)
        return fail("replay version " + std::to_string(version) + " is not supported (this game reads " +
                    std::to_string(VERSION) + ")");
    Replay out;
    out.map = r.u8();
    out.mode = r.u8();
    // The byte is read back as signed: level -1 is written as 255 and must return as -1.
    out.level = static_cast<int8_t>(r.u8());
    out.laps = r.u8();
    out.duration = r.f32();
    out.checkpoints = r.u8();
    out.result = r.u8();
    out.raceTime = r.f32();
    out.pickupCount = r.u16();
    size_t carCount = r.u8();
    if (out.map > 5 || out.mode > 2 || out.level < -1 || out.level > 35 || out.result > LOST ||
        !setUpTimeInRange(out.duration) || !setUpTimeInRange(out.raceTime))
        return fail("the replay's race set-up is out of range");
    if (carCount < 1 || carCount > MAX_CARS)
        return fail("the replay holds " + std::to_string(carCount) + " cars");
    if (r.left() < carCount * CAR_BYTES + 4) return fail("the replay is cut short in its car list");
    std::vector<Car> cars(carCount);
    for (Car& c : cars) {
        c.model = r.u8();
        c.red = r.u8();
        c.green = r.u8();
        c.blue = r.u8();
        if (c.model > 10) return fail("the replay names an unknown car model");
    }
    uint32_t frames = r.u32();
    if (frames == 0) return fail("the replay has no frames");
    // Every frame takes at least its time and a delta pose per car.
    if (frames > r.left() / (2 + carCount * DELTA_POSE_BYTES))
        return fail("the replay is cut short in its frames");
    // The frame count was compared with the bytes left first, so the memory reserved here is
    // bounded by the input's size. With two cars a frame takes at least 2 + 2 * 12 = 26 bytes, so
    // 2600 bytes allow at most 100 frames.
    out.begin(std::move(cars), frames);
    uint64_t ms = 0;
    std::vector<Packed> last(carCount);
    for (uint32_t f = 0; f < frames; ++f) {
        if (r.left() < 2) return fail("the replay is cut short in its frames");
        uint32_t step = r.u16();
        if (f > 0 && step == 0) return fail("the replay's frames do not move forward in time");
        if (step > MAX_GAP_MS)
            return fail("the replay has a gap of " + std::to_string(step) + " ms between frames");
        // Summed in 64 bits, so the total cannot wrap before it is compared with the longest race.
        ms += step;
        if (ms > uint64_t{LONGEST_MS} + MAX_GAP_MS)
            return fail("the replay is longer than any race it records");
        out.times_.push_back(static_cast<uint32_t>(ms));
        for (size_t c = 0; c < carCount; ++c) {
            if (r.left() < 2) return fail("the replay is cut short in its frames");
            Packed p;
            p.flags = r.u8();
            p.steer = static_cast<int8_t>(r.u8());
            if (p.flags & ~(NITRO | ABSOLUTE)) return fail("the replay has an unknown pose flag");
            // There is nothing to add a step to yet: `last` still holds default poses.
            if (f == 0 && !(p.flags & ABSOLUTE)) return fail("the replay's first frame is not whole");
            // Widened before the step is added, and held to the range the writer keeps.
            int64_t x, y, z;
            if (p.flags & ABSOLUTE) {
                if (r.left() < 16) return fail("the replay is cut short in its frames");
                x = static_cast<int32_t>(r.u32());
                y = static_cast<int32_t>(r.u32());
                z = static_cast<int32_t>(r.u32());
            } else {
                // Three 16-bit steps and the 4-byte rotation; the whole form above needs 12 + 4.
                if (r.left() < 10) return fail("the replay is cut short in its frames");
                x = int64_t{last[c].x} + static_cast<int16_t>(r.u16());
                y = int64_t{last[c].y} + static_cast<int16_t>(r.u16());
                z = int64_t{last[c].z} + static_cast<int16_t>(r.u16());
            }
            if (!inRange(x) || !inRange(y) || !inRange(z))
                return fail("the replay puts a car out of the world");
            p.x = static_cast<int32_t>(x);
            p.y = static_cast<int32_t>(y);
            p.z = static_cast<int32_t>(z);
            p.rotation = r.u32();
            // A delta that the writer would have stored whole keeps its mark.
            const Packed& was = last[c];
            if (f > 0 && !(p.flags & ABSOLUTE)) {
                int64_t d = std::max({std::llabs(static_cast<int64_t>(p.x) - was.x),
                                      std::llabs(static_cast<int64_t>(p.y) - was.y),
                                      std::llabs(static_cast<int64_t>(p.z) - was.z)});
                // Without the mark pose() would slide the car across the gap instead of holding it
                // until the jump.
                if (d > JUMP_CM) p.flags |= ABSOLUTE;
            }
            out.poses_.push_back(p);
            last[c] = p;
        }
    }
    // Carries over the final poses, so frames added after loading are measured against them.
    out.last_ = last;
    if (r.left() < 4) return fail("the replay is cut short before its pickups");
    uint32_t events = r.u32();
    // The pickups must fill the rest exactly, with no spare bytes after them. This also covers
    // every read in the loop below.
    if (events != r.left() / PICKUP_BYTES || r.left() % PICKUP_BYTES != 0)
        return fail("the replay's pickup list does not match its length");
    uint32_t lastPickupMs = 0;
    for (uint32_t e = 0; e < events; ++e) {
        Pickup p;
        p.ms = r.u32();
        p.index = r.u16();
        if (p.index >= out.pickupCount) return fail("the replay takes a pickup the scene does not have");
        // Pickups are taken in race-clock order, within the race.
        if (p.ms < lastPickupMs || p.ms > ms + MAX_GAP_MS)
            return fail("the replay takes a pickup out of its race's time");
        lastPickupMs = p.ms;
        out.pickups_.push_back(p);
    }
    result = std::move(out);
    return true;
}

bool Replay::save(const std::filesystem::path& file, std::string& error) const {
    std::vector<uint8_t> bytes = encode();
    return SafeFile::write(file, bytes.data(), bytes.size(), error);
}

// Stops at the first failure with a message naming the file, and leaves `out` as it was.
// `maxBytes` can lower the size limit, as it does for ghosts, but never raise it above
// MAX_FILE_BYTES.
bool Replay::load(const std::filesystem::path& file, Replay& out, std::string& error, size_t maxBytes) {
    std::vector<uint8_t> bytes;
    std::string why;
    switch (SafeFile::read(file, std::min(maxBytes, MAX_FILE_BYTES), bytes, why)) {
    case SafeFile::Read::MISSING:
        error = "cannot read " + file.string() + ": " + std::strerror(ENOENT);
        return false;
    case SafeFile::Read::REFUSED:
        error = "cannot read " + file.string() + ": " + why;
        return false;
    case SafeFile::Read::OK:
        break;
    }
    if (decode(bytes, out, why)) return true;
    error = file.string() + ": " + why;
    return false;
}

} // namespace nc
