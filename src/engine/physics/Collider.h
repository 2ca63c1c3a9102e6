#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <memory>

class btCollisionShape;
class btRigidBody;

namespace nc {

class PhysicsWorld;
namespace physics {
struct WorldImpl;
}
class RigidBody;

// Base of every shape. A collider on an object with a RigidBody, or on a child
// of one, is part of that body; without a body above it, it is static (and
// follows its object if code moves it). A trigger reports overlaps through
// onTriggerEnter / onTriggerExit and never pushes anything.
class Collider : public Component {
public:
    Collider();
    ~Collider() override;

    bool isTrigger() const { return isTrigger_; }
    void setTrigger(bool trigger);
    // Centre of the shape in the object's local space.
    const Vec3& center() const { return center_; }
    void setCenter(const Vec3& center);
    // Surface friction, combined by product with the other side's.
    float friction() const { return friction_; }
    void setFriction(float friction);

    // The body this collider belongs to, or null when static. Valid once the
    // world has taken the collider in (at the next step or query).
    RigidBody* attachedRigidbody() const { return body_; }

    void onEnable() final;
    void onDisable() final;

protected:
    // The shape at the given world scale, centred on the collider's centre;
    // `onBody` tells whether it becomes part of a moving body. `keepAlive` holds any data the shape points
    // into (mesh arrays).
    virtual btCollisionShape* createShape(const Vec3& scale, bool onBody,
                                          std::shared_ptr<void>& keepAlive) const = 0;
    // Tells the world that the shape parameters changed.
    void shapeChanged();

private:
    friend class PhysicsWorld;
    friend struct physics::WorldImpl;
    void release();

    bool isTrigger_ = false;
    Vec3 center_{0.0f};
    float friction_ = 0.6f;

    // State owned by the world.
    PhysicsWorld* world_ = nullptr;
    RigidBody* body_ = nullptr; // owning body, when attached
    btCollisionShape* shape_ = nullptr;
    std::shared_ptr<void> shapeData_;
    btRigidBody* object_ = nullptr; // own collision object: static, or a trigger riding a body
    Vec3 builtScale_{1.0f};
    bool builtOnBody_ = false;
    bool dirty_ = true;
    bool moving_ = false; // a static collider that code has moved
    int layer_ = -1;      // layer the filter was built with
    // Pose of the shape: last seen (standalone) or relative to the body object.
    Vec3 posePos_{0.0f};
    Quat poseRot_{1, 0, 0, 0};
    Vec3 prevPos_{0.0f};
    Quat prevRot_{1, 0, 0, 0};
    int registration_ = 0;
    int staticSlot_ = -1; // entry in the world's list of resting static colliders
};

} // namespace nc
