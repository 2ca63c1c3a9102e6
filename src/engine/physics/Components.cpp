/*
 * Implements the component side of physics: colliders, rigid bodies and wheels join the physics
 * world when enabled and leave it when disabled or destroyed. Setters check their input, store it
 * in the component and then notify the world, if there is one, so settings made before
 * registration are kept. Getters for motion and pose prefer the live Bullet body and fall back to
 * the stored value or the transform while none exists. Forces and torques are only summed here, in
 * separate totals for continuous and instant effects.
 */
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/WheelCollider.h"

#include <btBulletDynamicsCommon.h>

#include <cmath>

namespace nc {

using physics::toBt;
using physics::toNc;

namespace {

// The engine check comes first because Physics::world() goes on to Engine::instance() when it
// finds no world. Callers must accept null, which leaves the component unregistered.
PhysicsWorld* worldForComponents() {
    if (!Engine::exists()) {
        Log::warning("Physics component enabled without an engine; it will not simulate");
        return nullptr;
    }
    return &Physics::world();
}

// False if a component is NaN or infinite; the setters use it to keep such values out of the
// solver.
bool finite(const Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

} // namespace

// ---- Collision, RaycastHit ------------------------------------------------

Transform* Collision::transform() const {
    // The body wins over the collider: for a hit on a child collider this gives the transform of
    // the body's object, not the child's.
    if (rigidbody) return &rigidbody->transform();
    return gameObject ? &gameObject->transform() : nullptr;
}

GameObject* RaycastHit::gameObject() const {
    return collider ? collider->gameObject() : nullptr;
}

Transform* RaycastHit::transform() const {
    if (rigidbody) return &rigidbody->transform();
    return collider ? &collider->transform() : nullptr;
}

// ---- Collider -------------------------------------------------------------

Collider::Collider() = default;

Collider::~Collider() {
    release();
}

// Reached from both onDisable and the destructor, so it must tolerate a collider that has no
// world.
void Collider::release() {
    if (world_) world_->removeCollider(this);
}

void Collider::onEnable() {
    if (PhysicsWorld* w = worldForComponents()) w->addCollider(this);
}

void Collider::onDisable() {
    release();
}

void Collider::shapeChanged() {
    // Set even without a world, so a change made before registration is not lost.
    dirty_ = true;
    if (world_) world_->colliderChanged(this);
}

void Collider::setTrigger(bool trigger) {
    if (isTrigger_ == trigger) return;
    isTrigger_ = trigger;
    shapeChanged();
}

void Collider::setCenter(const Vec3& center) {
    if (!finite(center)) {
        Log::warning("Collider: centre must be finite");
        return;
    }
    center_ = center;
    shapeChanged();
}

void Collider::setFriction(float friction) {
    // A NaN or infinite value keeps the old friction and a negative one becomes 0, so -0.2 is
    // stored as 0.
    friction_ = std::isfinite(friction) ? std::max(0.0f, friction) : friction_;
    shapeChanged();
}

// ---- RigidBody ------------------------------------------------------------

RigidBody::RigidBody() = default;

RigidBody::~RigidBody() {
    release();
}

void RigidBody::release() {
    if (world_) world_->removeBody(this);
}

void RigidBody::onEnable() {
    if (PhysicsWorld* w = worldForComponents()) w->addBody(this);
}

void RigidBody::onDisable() {
    release();
}

void RigidBody::changed() {
    if (world_) world_->bodyChanged(this);
}

void RigidBody::setMass(float kilograms) {
    // Written as !(kilograms > 0) so that NaN, which fails every comparison, is refused along with
    // zero and negative mass.
    if (!(kilograms > 0) || !std::isfinite(kilograms)) {
        Log::warning("RigidBody on " + (gameObject() ? gameObject()->name() : std::string("?")) +
                     ": mass must be positive, got " + std::to_string(kilograms));
        return;
    }
    mass_ = kilograms;
    changed();
}

Vec3 RigidBody::velocity() const {
    // The solver changes the body's velocity, so velocity_ is only the answer while there is no
    // body.
    return body_ ? toNc(body_->getLinearVelocity()) : velocity_;
}

void RigidBody::setVelocity(const Vec3& v) {
    if (!finite(v)) {
        Log::warning("RigidBody: velocity must be finite");
        return;
    }
    velocity_ = v;
    // A kinematic body only has the value stored. For a dynamic one, activate() wakes it, since a
    // sleeping body would not move with its new velocity.
    if (body_ && !kinematic_) {
        body_->setLinearVelocity(toBt(v));
        body_->activate();
    }
}

Vec3 RigidBody::angularVelocity() const {
    return body_ ? toNc(body_->getAngularVelocity()) : angularVelocity_;
}

void RigidBody::setAngularVelocity(const Vec3& w) {
    if (!finite(w)) {
        Log::warning("RigidBody: angular velocity must be finite");
        return;
    }
    angularVelocity_ = w;
    if (body_ && !kinematic_) {
        body_->setAngularVelocity(toBt(w));
        body_->activate();
    }
}

void RigidBody::setCenterOfMass(const Vec3& local) {
    if (!finite(local)) {
        Log::warning("RigidBody: centre of mass must be finite");
        return;
    }
    centerOfMass_ = local;
    changed();
}

Vec3 RigidBody::worldCenterOfMass() const {
    // Bullet places a body's origin at its centre of mass, so the live position needs no offset.
    if (body_) return toNc(body_->getCenterOfMassPosition());
    return transform().position() + transform().rotation() * centerOfMass_;
}

void RigidBody::setFreezeRotation(bool x, bool y, bool z) {
    freezeRotation_[0] = x;
    freezeRotation_[1] = y;
    freezeRotation_[2] = z;
    changed();
}

void RigidBody::setKinematic(bool kinematic) {
    if (kinematic_ == kinematic) return;
    kinematic_ = kinematic;
    changed();
}

void RigidBody::setUseGravity(bool use) {
    if (useGravity_ == use) return;
    useGravity_ = use;
    changed();
}

void RigidBody::setDrag(float drag) {
    drag_ = std::isfinite(drag) ? std::max(0.0f, drag) : drag_;
    changed();
}

void RigidBody::setAngularDrag(float drag) {
    angularDrag_ = std::isfinite(drag) ? std::max(0.0f, drag) : angularDrag_;
    changed();
}

void RigidBody::addForce(const Vec3& f, ForceMode mode) {
    if (!finite(f)) {
        Log::warning("RigidBody: force must be finite");
        return;
    }
    // Force and Acceleration add to force_, Impulse and VelocityChange to impulse_. The
    // mass-independent modes are multiplied by the mass at the time of the call: an acceleration
    // of 2 on a 1200 kg body adds 2400 N, and a later setMass does not rescale it.
    switch (mode) {
    case ForceMode::Force:
        force_ += f;
        break;
    case ForceMode::Acceleration:
        force_ += f * mass_;
        break;
    case ForceMode::Impulse:
        impulse_ += f;
        break;
    case ForceMode::VelocityChange:
        impulse_ += f * mass_;
        break;
    }
}

void RigidBody::addTorque(const Vec3& t, ForceMode mode) {
    if (!finite(t)) {
        Log::warning("RigidBody: torque must be finite");
        return;
    }
    // Angular acceleration and velocity change get totals of their own, because turning them into
    // torque takes the inertia, not the mass.
    switch (mode) {
    case ForceMode::Force:
        torque_ += t;
        break;
    case ForceMode::Acceleration:
        angularAcceleration_ += t;
        break;
    case ForceMode::Impulse:
        angularImpulse_ += t;
        break;
    case ForceMode::VelocityChange:
        angularVelocityChange_ += t;
        break;
    }
}

void RigidBody::addForceAtPosition(const Vec3& f, const Vec3& p, ForceMode mode) {
    if (!finite(f) || !finite(p)) {
        Log::warning("RigidBody: force and position must be finite");
        return;
    }
    addForce(f, mode);
    // The lever arm runs from the centre of mass: a force (0, 10, 0) applied 1 m along x from it
    // gives a torque of (0, 0, 10). A force through the centre of mass gives none.
    Vec3 torque = glm::cross(p - worldCenterOfMass(), f);
    switch (mode) {
    case ForceMode::Force:
        torque_ += torque;
        break;
    // Here f is per kilogram, so its torque is scaled by mass to match the force that addForce
    // summed. It goes to torque_, not angularAcceleration_, because it is a real torque and still
    // has to act through the inertia.
    case ForceMode::Acceleration:
        torque_ += torque * mass_;
        break;
    case ForceMode::Impulse:
        angularImpulse_ += torque;
        break;
    case ForceMode::VelocityChange:
        angularImpulse_ += torque * mass_;
        break;
    }
}

Vec3 RigidBody::position() const {
    if (!body_) return transform().position();
    const btTransform& t = body_->getWorldTransform();
    // Steps back from the centre of mass to the object's origin. With an offset of (0, -0.5, 0),
    // no rotation and the body at y = 1, the object is at y = 1.5. It uses the offset the body was
    // built with, as centerOfMass_ may have been set since.
    return toNc(t.getOrigin()) - toNc(t.getRotation()) * builtCenterOfMass_;
}

Quat RigidBody::rotation() const {
    if (!body_) return transform().rotation();
    return toNc(body_->getWorldTransform().getRotation());
}

// ---- WheelCollider --------------------------------------------------------

WheelCollider::WheelCollider() = default;

WheelCollider::~WheelCollider() {
    release();
}

void WheelCollider::release() {
    if (world_) world_->removeWheel(this);
}

void WheelCollider::onEnable() {
    if (PhysicsWorld* w = worldForComponents()) w->addWheel(this);
}

void WheelCollider::onDisable() {
    release();
}

float WheelCollider::rpm() const {
    // Radians per second to turns per minute: a spin of 2 pi gives 60.
    return spin_ * 60.0f / (2.0f * math::PI);
}

bool WheelCollider::getGroundHit(WheelHit& hit) const {
    hit = hit_;
    if (!body_) {
        // Not simulated: report the point under the fully extended wheel.
        Vec3 up = transform().up();
        // Drops the stored hit copied above, so that no old contact shows through. With a
        // suspension of 0.3 and a radius of 0.35 the point lies 0.65 below the centre.
        hit = WheelHit{};
        hit.point = transform().transformPoint(center) - up * (suspensionDistance + radius);
        hit.normal = up;
        hit.forwardDir = transform().forward();
        hit.sidewaysDir = transform().right();
        return false;
    }
    return grounded_;
}

void WheelCollider::getWorldPose(Vec3& position, Quat& rotation) const {
    Quat frame;
    Vec3 mount;
    // Builds the mount from the body's pose instead of the transform, so the wheel stays in line
    // with the simulated body. The body's origin is recovered from its centre of mass first, as in
    // RigidBody::position().
    if (body_ && body_->body_) {
        const btTransform& t = body_->body_->getWorldTransform();
        Quat bodyRot = toNc(t.getRotation());
        Vec3 bodyPos = toNc(t.getOrigin()) - bodyRot * body_->builtCenterOfMass_;
        frame = bodyRot * relRot_;
        mount = bodyPos + bodyRot * relPos_ + frame * center;
    } else {
        frame = transform().rotation();
        mount = transform().position() + frame * center;
    }
    // Without a body the wheel hangs at full suspension travel, as in getGroundHit.
    float ext = body_ ? extension_ : suspensionDistance;
    position = mount - frame * Vec3(0, 1, 0) * ext;
    // Read from the right: the wheel rolls about its axle, then steers about the up axis, then
    // takes the mount's frame. Swapping the first two would leave the axle unsteered. spinAngle_
    // is in radians and is converted, while steerAngle is passed as it is, in degrees.
    rotation = frame * math::angleAxis(steerAngle, Vec3(0, 1, 0)) *
               math::angleAxis(spinAngle_ * math::RAD2DEG, Vec3(1, 0, 0));
}

} // namespace nc
