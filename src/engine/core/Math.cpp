/*
 * Provides angle and rotation helpers on top of glm, taking degrees at the interface and using
 * radians inside. fromEuler and toEuler rely on the same rotation order and must change together.
 */
#include "engine/core/Math.h"

#include <cmath>

namespace nc::math {

Vec3 normalizeSafe(const Vec3& v) {
    float len = glm::length(v);
    return len > 1e-6f ? v / len : Vec3(0.0f);
}

float deltaAngle(float current, float target) {
    // fmod keeps the sign of its dividend, so d lies within (-360, 360) and one correction is
    // enough: from 350 to 10 gives -340, then 20.
    float d = std::fmod(target - current, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    if (d <= -180.0f) d += 360.0f;
    return d;
}

float lerpAngle(float a, float b, float t) {
    return a + deltaAngle(a, b) * clamp01(t);
}

Quat angleAxis(float degrees, const Vec3& axis) {
    return glm::angleAxis(degrees * DEG2RAD, axis);
}

Quat fromEuler(const Vec3& d) {
    return angleAxis(d.y, Vec3(0, 1, 0)) * angleAxis(d.x, Vec3(1, 0, 0)) * angleAxis(d.z, Vec3(0, 0, 1));
}

static float wrap360(float deg) {
    float w = std::fmod(deg, 360.0f);
    return w < 0 ? w + 360.0f : w;
}

Vec3 toEuler(const Quat& qIn) {
    Quat q = glm::normalize(qIn);
    // Matrix of R = Ry * Rx * Rz; m[col][row] in glm.
    glm::mat3 m = glm::mat3_cast(q);
    float sinX = -m[2][1];
    // Rounding can push the sine slightly past 1, for which asin would return NaN.
    sinX = sinX > 1 ? 1 : (sinX < -1 ? -1 : sinX);
    float x = std::asin(sinX);
    float y, z;
    if (std::fabs(sinX) < 0.99999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: fold the roll into the yaw.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0;
    }
    return Vec3(wrap360(x * RAD2DEG), wrap360(y * RAD2DEG), wrap360(z * RAD2DEG));
}

Quat lookRotation(const Vec3& forward, const Vec3& up) {
    Vec3 f = normalizeSafe(forward);
    if (glm::length(f) < 0.5f) return Quat(1, 0, 0, 0);
    Vec3 u = normalizeSafe(up);
    Vec3 r = glm::cross(u, f);
    if (glm::length(r) < 1e-6f) {
        // Forward parallel to up: pick any right vector.
        r = glm::cross(std::fabs(f.x) < 0.9f ? Vec3(1, 0, 0) : Vec3(0, 0, 1), f);
    }
    r = glm::normalize(r);
    // Recomputed from f and r because the given up need not be perpendicular to forward; the
    // matrix needs three orthogonal unit columns.
    u = glm::cross(f, r);
    glm::mat3 m(r, u, f);
    return glm::normalize(glm::quat_cast(m));
}

} // namespace nc::math
