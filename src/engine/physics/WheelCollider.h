#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace nc {

class Collider;
class PhysicsWorld;
namespace physics {
struct WorldImpl;
}
class RigidBody;

// Grip of a tyre in one direction: the friction coefficient `grip` scaled by
// `stiffness` (1 = as is). The force in that direction never exceeds
// grip x stiffness x the wheel's load.
struct WheelFriction {
    float grip = 1.0f;
    float stiffness = 1.0f;
};

// What the wheel touches, in world space.
struct WheelHit {
    Vec3 point{0.0f};
    Vec3 normal{0.0f, 1.0f, 0.0f};
    Vec3 forwardDir{0.0f, 0.0f, 1.0f};
    Vec3 sidewaysDir{1.0f, 0.0f, 0.0f};
    // Suspension force pressing the wheel on the ground (N).
    float force = 0;
    // Share of the asked drive or brake force the tyre could not pass on
    // (0 = full grip, 1 = spinning or locked), signed like the force.
    float forwardSlip = 0;
    // Sideways sliding speed at the contact before friction (m/s).
    float sidewaysSlip = 0;
    Collider* collider = nullptr;
};

// A raycast wheel on the RigidBody above it. The suspension hangs from the
// wheel centre (`center`, object space) down the object's up axis by up to
// `suspensionDistance`; the spring pushes toward `targetPosition` (0 = fully
// out, 1 = fully in). Torques are newton metres at the wheel, so the drive
// force is motorTorque / radius; steerAngle is degrees about the object's up
// axis, positive toward +x. A disabled wheel applies nothing.
class WheelCollider : public Component {
public:
    float radius = 0.35f;
    float suspensionDistance = 0.3f;
    float spring = 35000.0f; // N/m
    float damper = 4500.0f;  // N s/m
    float targetPosition = 0.5f;
    float mass = 20.0f; // kg, for the spin of a wheel in the air
    Vec3 center{0.0f};
    // Height above the contact at which tyre forces act; raising it toward the
    // centre of mass makes a car less keen to roll.
    float forceAppPointDistance = 0.0f;
    // Share of the load that resists rolling.
    float rollingResistance = 0.015f;
    WheelFriction forwardFriction;
    WheelFriction sidewaysFriction{1.0f, 1.0f};

    float motorTorque = 0.0f;
    float brakeTorque = 0.0f;
    float steerAngle = 0.0f;

    WheelCollider();
    ~WheelCollider() override;

    bool isGrounded() const { return grounded_; }
    // Revolutions per minute, positive rolling forward.
    float rpm() const;
    // True when the wheel touches; `hit` is filled either way (off the
    // ground it holds the point under the fully extended wheel).
    bool getGroundHit(WheelHit& hit) const;
    // Pose of the wheel model: centre after suspension, steer and spin.
    void getWorldPose(Vec3& position, Quat& rotation) const;
    // Suspension travel now used, 0 (fully out) to 1 (fully in).
    float compression() const { return compression_; }
    RigidBody* attachedRigidbody() const { return body_; }

    void onEnable() final;
    void onDisable() final;

private:
    friend class PhysicsWorld;
    friend struct physics::WorldImpl;
    void release();

    PhysicsWorld* world_ = nullptr;
    RigidBody* body_ = nullptr;
    bool dirty_ = true;
    // Wheel object pose relative to the body's object.
    Vec3 relPos_{0.0f};
    Quat relRot_{1, 0, 0, 0};
    bool grounded_ = false;
    float extension_ = 0; // from the centre to the wheel centre along -up
    float compression_ = 0;
    float spin_ = 0;      // rad/s
    float spinAngle_ = 0; // radians
    WheelHit hit_;
    int registration_ = 0;
};

} // namespace nc
