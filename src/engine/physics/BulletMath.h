#pragma once

// Conversions between the engine's maths and Bullet's, and world poses of
// transforms without building matrices. Private to the physics module.

#include "engine/core/Math.h"
#include "engine/core/Transform.h"

#include <LinearMath/btQuaternion.h>
#include <LinearMath/btTransform.h>
#include <LinearMath/btVector3.h>

namespace nc::physics {

inline btVector3 toBt(const Vec3& v) {
    return btVector3(v.x, v.y, v.z);
}
inline Vec3 toNc(const btVector3& v) {
    return Vec3(v.x(), v.y(), v.z());
}
inline btQuaternion toBt(const Quat& q) {
    return btQuaternion(q.x, q.y, q.z, q.w);
}
inline Quat toNc(const btQuaternion& q) {
    return Quat(q.w(), q.x(), q.y(), q.z());
}

struct Pose {
    Vec3 pos{0.0f};
    Quat rot{1, 0, 0, 0};
    Vec3 scale{1.0f};
};

// World position, rotation and (lossy) scale of a transform.
inline Pose worldPose(const Transform& t) {
    Pose p{t.localPosition(), t.localRotation(), t.localScale()};
    for (const Transform* a = t.parent(); a; a = a->parent()) {
        p.pos = a->localPosition() + a->localRotation() * (a->localScale() * p.pos);
        p.rot = a->localRotation() * p.rot;
        p.scale = a->localScale() * p.scale;
    }
    return p;
}

inline btTransform toBt(const Vec3& pos, const Quat& rot) {
    return btTransform(toBt(rot), toBt(pos));
}

} // namespace nc::physics
