#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <vector>

class btCompoundShape;
class btRigidBody;

namespace nc {

class Collider;
class PhysicsWorld;
namespace physics {
struct WorldImpl;
}
class WheelCollider;

enum class ForceMode {
    Force,          // newtons, spread over the step
    Acceleration,   // m/s^2, whatever the mass
    Impulse,        // newton seconds, at once
    VelocityChange, // m/s, at once, whatever the mass
};

// A simulated body. Its shape is made of the colliders on its object and on
// child objects that have no body of their own; it moves its object's
// transform after every physics step. A kinematic body is moved by code
// through its transform and pushes dynamic bodies without being pushed.
//
// Velocities and forces are world space; the centre of mass is in the body's
// own frame (default: the object's origin). Rotation can be frozen per world
// axis. Removing the component (GameObject::destroy, or
// disabling it) takes the body out of the simulation at once; its colliders
// then stay behind as static ones.
class RigidBody : public Component {
public:
    RigidBody();
    ~RigidBody() override;

    float mass() const { return mass_; }
    void setMass(float kilograms);

    Vec3 velocity() const;
    void setVelocity(const Vec3& velocity);
    // Radians per second about the world axes.
    Vec3 angularVelocity() const;
    void setAngularVelocity(const Vec3& radiansPerSecond);

    const Vec3& centerOfMass() const { return centerOfMass_; }
    void setCenterOfMass(const Vec3& local);
    Vec3 worldCenterOfMass() const;

    bool freezeRotationX() const { return freezeRotation_[0]; }
    bool freezeRotationY() const { return freezeRotation_[1]; }
    bool freezeRotationZ() const { return freezeRotation_[2]; }
    void setFreezeRotation(bool x, bool y, bool z);
    void setFreezeRotation(bool all) { setFreezeRotation(all, all, all); }

    bool isKinematic() const { return kinematic_; }
    void setKinematic(bool kinematic);
    bool useGravity() const { return useGravity_; }
    void setUseGravity(bool use);
    // Linear drag: velocity loses drag x dt of itself per second.
    float drag() const { return drag_; }
    void setDrag(float drag);
    float angularDrag() const { return angularDrag_; }
    void setAngularDrag(float drag);

    // Forces act during the next physics step, then are cleared.
    void addForce(const Vec3& force, ForceMode mode = ForceMode::Force);
    void addTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);
    void addForceAtPosition(const Vec3& force, const Vec3& worldPoint, ForceMode mode = ForceMode::Force);

    // Pose of the body's object as the simulation has it.
    Vec3 position() const;
    Quat rotation() const;

    // The colliders and wheels the body is made of (after the world synced).
    const std::vector<Collider*>& colliders() const { return solids_; }
    const std::vector<WheelCollider*>& wheels() const { return wheels_; }

    void onEnable() final;
    void onDisable() final;

private:
    friend class PhysicsWorld;
    friend struct physics::WorldImpl;
    friend class WheelCollider;
    void release();
    void changed();

    float mass_ = 1.0f;
    Vec3 centerOfMass_{0.0f};
    bool freezeRotation_[3] = {false, false, false};
    bool kinematic_ = false;
    bool useGravity_ = true;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;

    // Velocities kept while the body is not in the simulation yet.
    Vec3 velocity_{0.0f};
    Vec3 angularVelocity_{0.0f};
    // Forces gathered for the next step.
    Vec3 force_{0.0f};
    Vec3 torque_{0.0f};
    Vec3 impulse_{0.0f};
    Vec3 angularImpulse_{0.0f};
    Vec3 angularAcceleration_{0.0f};
    Vec3 angularVelocityChange_{0.0f};

    // State owned by the world.
    PhysicsWorld* world_ = nullptr;
    btRigidBody* body_ = nullptr;
    btCompoundShape* compound_ = nullptr;
    std::vector<Collider*> solids_;
    std::vector<Collider*> triggers_;
    std::vector<WheelCollider*> wheels_;
    bool compoundDirty_ = true;
    int layer_ = -1;
    Vec3 lastPos_{0.0f};
    Quat lastRot_{1, 0, 0, 0};
    Vec3 prevPos_{0.0f};
    Quat prevRot_{1, 0, 0, 0};
    Vec3 stepVelocity_{0.0f};
    Vec3 stepAngularVelocity_{0.0f};
    float ccdRadius_ = 0;
    Vec3 builtCenterOfMass_{0.0f};
    int registration_ = 0;
};

} // namespace nc
