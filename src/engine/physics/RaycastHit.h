#pragma once

#include "engine/core/Math.h"

namespace nc {

class Collider;
class GameObject;
class RigidBody;
class Transform;

// The nearest hit of a ray, in world space.
struct RaycastHit {
    Vec3 point{0.0f};
    Vec3 normal{0.0f, 1.0f, 0.0f};
    float distance = 0;
    Collider* collider = nullptr;
    RigidBody* rigidbody = nullptr;

    GameObject* gameObject() const;
    Transform* transform() const;
};

} // namespace nc
