#pragma once

#include "engine/core/Math.h"

#include <vector>

namespace nc {

class Collider;
class GameObject;
class RigidBody;
class Transform;

// One point of contact, in world space, seen from the receiving side:
// `normal` points away from the other collider, toward this one.
struct ContactPoint {
    Vec3 point{0.0f};
    Vec3 normal{0.0f, 1.0f, 0.0f};
    // Negative when the shapes overlap.
    float separation = 0;
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

// What a component receives in onCollisionEnter / Stay / Exit. Everything
// names the other side of the contact; `contacts` is empty on exit.
struct Collision {
    Collider* collider = nullptr;     // the other collider
    GameObject* gameObject = nullptr; // the other collider's object
    RigidBody* rigidbody = nullptr;   // the other body, or null when it is static
    // Velocity of the other side relative to this one at the start of the step.
    Vec3 relativeVelocity{0.0f};
    // Total impulse the solver applied in this step, on this side (N s).
    Vec3 impulse{0.0f};
    std::vector<ContactPoint> contacts;

    int contactCount() const { return static_cast<int>(contacts.size()); }
    const ContactPoint& getContact(int index) const { return contacts[index]; }
    // The other body's transform when it has one, else the other collider's.
    Transform* transform() const;
};

} // namespace nc
