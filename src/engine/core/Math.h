#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>
#include <cstring>
#include <type_traits>

namespace nc {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    bool operator==(const Color&) const = default;
};

namespace math {

constexpr float PI = 3.14159265358979f;
constexpr float DEG2RAD = PI / 180.0f;
constexpr float RAD2DEG = 180.0f / PI;

// Whether two values hold the same bits (so -0 differs from 0 and a NaN
// equals its copy): "was it written since" rather than "is it equal". Word
// by word, because a memcmp call is not inlined in every build and these
// comparisons run for every resting collider every step.
template <typename T> inline bool sameBits(const T& a, const T& b) {
    static_assert(std::is_trivially_copyable_v<T> && sizeof(T) % sizeof(uint32_t) == 0);
    constexpr size_t WORDS = sizeof(T) / sizeof(uint32_t);
    uint32_t wa[WORDS], wb[WORDS];
    std::memcpy(wa, &a, sizeof(T));
    std::memcpy(wb, &b, sizeof(T));
    uint32_t diff = 0;
    for (size_t i = 0; i < WORDS; ++i)
        diff |= wa[i] ^ wb[i];
    return diff == 0;
}

inline float clamp01(float v) {
    return v < 0 ? 0 : (v > 1 ? 1 : v);
}
inline float lerp(float a, float b, float t) {
    return a + (b - a) * clamp01(t);
}
inline Vec3 lerp(const Vec3& a, const Vec3& b, float t) {
    return a + (b - a) * clamp01(t);
}
inline float distance(const Vec3& a, const Vec3& b) {
    return glm::length(a - b);
}
inline float magnitude(const Vec3& v) {
    return glm::length(v);
}
// Normalised vector, or zero for a (near) zero vector instead of NaNs.
Vec3 normalizeSafe(const Vec3& v);

// Shortest signed difference between two angles in degrees, in (-180, 180].
float deltaAngle(float current, float target);
// Interpolates angles in degrees along the shorter arc; t is clamped to 0..1.
float lerpAngle(float a, float b, float t);

// Rotation from Euler angles in degrees: z first, then x, then y (yaw last).
Quat fromEuler(const Vec3& degrees);
// Euler angles in degrees (each in 0..360) of a rotation, inverse of fromEuler.
Vec3 toEuler(const Quat& q);
Quat angleAxis(float degrees, const Vec3& axis);
// Rotation whose forward (+z) points along `forward` with `up` as close to up as possible.
Quat lookRotation(const Vec3& forward, const Vec3& up = Vec3(0, 1, 0));

} // namespace math
} // namespace nc
