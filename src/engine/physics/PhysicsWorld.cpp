// The world and its step. The step itself is a short driver: each stage
// lives in a file of its own (see PhysicsWorldImpl.h) and works on the
// shared WorldImpl.

#include "engine/physics/PhysicsWorld.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorldImpl.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/WheelCollider.h"

#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>

namespace nc::physics {

namespace {

// A hull crossing the shared edge of two coplanar mesh triangles can be given
// that edge's normal instead of the face's: on a flat road a car scraping the
// surface at speed then meets a "wall" and is thrown up. Bend such contacts
// back onto the face normal, using the edge data the mesh shape was built with.
bool adjustInternalEdges(btManifoldPoint& cp, const btCollisionObjectWrapper* wrap0, int part0, int index0,
                         const btCollisionObjectWrapper* wrap1, int part1, int index1) {
    // Bullet's helper expects the triangle's side first, so the arguments swap depending on which
    // object is the mesh.
    if (wrap1->getCollisionShape()->getShapeType() == TRIANGLE_SHAPE_PROXYTYPE)
        btAdjustInternalEdgeContacts(cp, wrap1, wrap0, part1, index1);
    else if (wrap0->getCollisionShape()->getShapeType() == TRIANGLE_SHAPE_PROXYTYPE)
        btAdjustInternalEdgeContacts(cp, wrap0, wrap1, part0, index0);
    return false;
}

// Keeps the end point of a ray finite when the caller passes infinity as the distance.
constexpr float MAX_RAY_DISTANCE = 1.0e6f;

} // namespace

WorldImpl::WorldImpl() {
    // The array has no initializer, so it must be filled before any object takes its mask from it.
    for (uint32_t& m : masks)
        m = PhysicsWorld::ALL_LAYERS;
    world.setGravity(toBt(gravity));
    // This is a process-wide Bullet global shared by all worlds, and Bullet calls it only for
    // contacts where an object carries the custom material callback flag.
    gContactAddedCallback = &adjustInternalEdges;
    broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&pairFilter);
    // Static objects do not move; moved ones become kinematic and stay active.
    world.setForceUpdateAllAabbs(false);
}

} // namespace nc::physics

namespace nc {

using physics::toBt;
using physics::toNc;
using physics::WorldImpl;

PhysicsWorld::PhysicsWorld(Engine* engine) : engine_(engine), impl_(std::make_unique<WorldImpl>()) {}

// The loops walk copies because each remove call erases from the very list being walked.
PhysicsWorld::~PhysicsWorld() {
    // Anything still registered lets go before the Bullet world goes.
    for (Collider* c : std::vector<Collider*>(impl_->colliders))
        removeCollider(c);
    for (WheelCollider* w : std::vector<WheelCollider*>(impl_->wheels))
        removeWheel(w);
    for (RigidBody* rb : std::vector<RigidBody*>(impl_->bodies))
        removeBody(rb);
    if (engine_) engine_->removeSystem(this);
}

void PhysicsWorld::physicsStep(float dt) {
    // Written this way round so that NaN is turned away along with zero and negative times.
    if (!(dt > 0)) return;
    WorldImpl& w = *impl_;
    w.flushTopology();
    w.wakeBodies();
    w.beginStep();
    float h = dt / static_cast<float>(subSteps_);
    for (int k = 0; k < subSteps_; ++k) {
        // Kinematic bodies advance by a share of their way: with 2 sub-steps to 0.5 and then 1, so
        // they arrive exactly at the end of the step.
        w.placeKinematics(static_cast<float>(k + 1) / static_cast<float>(subSteps_));
        w.applyUserForces(k == 0, h);
        for (RigidBody* rb : w.bodies)
            w.simulateWheels(rb, h);
        // Must come straight before the Bullet step, since it limits the velocity that step is
        // about to integrate.
        w.sweepFastBodies(h);
        // Zero as the maximum of sub-steps makes Bullet take exactly one step of length h, without
        // its own time accumulator or interpolation.
        w.world.stepSimulation(h, 0, h);
        w.rebalanceBroadphase();
        w.collectContacts(k);
    }
    // Poses go back before events are delivered, so handlers see objects where the step left them.
    // Events hold pointers to pair records, so the pairs are rotated only after delivery.
    w.writeBack();
    w.clearUserForces();
    w.buildEvents();
    w.deliverEvents();
    w.rotatePairs();
}

void PhysicsWorld::sceneUnloaded(Scene&) {
    // The scene's objects took their bodies out as they went; forget their contacts.
    impl_->compactPairs();
    impl_->movers.clear();
    // Watches are keyed by raw transform addresses, which a later scene could use again.
    impl_->forgetWatches();
}

// Values out of range are clamped, so 0 becomes 1 and 12 becomes 8; physicsStep divides by this
// count and relies on it being at least 1.
void PhysicsWorld::setSubSteps(int count) {
    if (count < 1 || count > 8) {
        Log::warning("PhysicsWorld: sub-steps must be 1..8, got " + std::to_string(count));
        count = std::clamp(count, 1, 8);
    }
    subSteps_ = count;
}

void PhysicsWorld::ignoreLayerCollision(int a, int b, bool ignore) {
    if (a < 0 || a > 31 || b < 0 || b > 31) {
        Log::warning("ignoreLayerCollision: layers must be 0..31, got " + std::to_string(a) + " and " +
                     std::to_string(b));
        return;
    }
    // Both directions are always written, so the table stays symmetric: ignoring 3 and 5 clears
    // bit 5 of m[3] and bit 3 of m[5]. getIgnoreLayerCollision relies on this and reads one side
    // only.
    uint32_t* m = impl_->masks;
    if (ignore) {
        m[a] &= ~(1u << b);
        m[b] &= ~(1u << a);
    } else {
        m[a] |= 1u << b;
        m[b] |= 1u << a;
    }
    impl_->filtersDirty = true;
}

bool PhysicsWorld::getIgnoreLayerCollision(int a, int b) const {
    if (a < 0 || a > 31 || b < 0 || b > 31) return false;
    return (impl_->masks[a] & (1u << b)) == 0;
}

bool PhysicsWorld::raycast(const Vec3& origin, const Vec3& direction, float maxDistance, RaycastHit& hit,
                           uint32_t layerMask, QueryTriggers triggers) {
    Vec3 dir = math::normalizeSafe(direction);
    // A usable direction has length 1 after normalizing, so anything under 0.5 had no direction to
    // begin with. The negated test also catches a NaN distance.
    if (glm::length(dir) < 0.5f || !(maxDistance > 0)) return false;
    if (!std::isfinite(origin.x) || !std::isfinite(origin.y) || !std::isfinite(origin.z)) return false;
    // Takes in colliders added or changed since the last step, so a ray cast right after a change
    // already sees it.
    impl_->flushTopology();
    WorldImpl::RayResult r;
    if (!impl_->castRay(origin, dir, std::min(maxDistance, physics::MAX_RAY_DISTANCE), layerMask,
                        triggers == QueryTriggers::Collide, nullptr, r))
        return false;
    hit.point = r.point;
    hit.normal = r.normal;
    hit.distance = r.distance;
    hit.collider = r.collider;
    hit.rigidbody = r.collider ? r.collider->attachedRigidbody() : nullptr;
    return true;
}

int PhysicsWorld::bodyCount() const {
    return static_cast<int>(impl_->bodies.size());
}
int PhysicsWorld::colliderCount() const {
    return static_cast<int>(impl_->colliders.size());
}

// Only records the collider and marks it dirty; the work in Bullet waits for the next
// flushTopology. Registration numbers rise and are not reused, which gives objects a stable order.
void PhysicsWorld::addCollider(Collider* c) {
    if (c->world_) return;
    c->world_ = this;
    c->registration_ = impl_->nextRegistration++;
    c->dirty_ = true;
    impl_->colliders.push_back(c);
    impl_->topologyDirty = true;
}

void PhysicsWorld::removeCollider(Collider* c) {
    if (c->world_ != this) return;
    impl_->detachCollider(c);
    impl_->releaseShape(c);
    // Bodies asleep on this collider would otherwise keep hanging in place once their support is
    // gone.
    impl_->wakeAll = true;
    // Wheels remember the collider they last stood on, and that pointer must not outlive it.
    for (WheelCollider* w : impl_->wheels)
        if (w->hit_.collider == c) w->hit_.collider = nullptr;
    std::erase(impl_->colliders, c);
    std::erase(impl_->movers, c);
    c->world_ = nullptr;
}

void PhysicsWorld::colliderChanged(Collider* c) {
    c->dirty_ = true;
    impl_->topologyDirty = true;
}

void PhysicsWorld::addBody(RigidBody* rb) {
    if (rb->world_) return;
    rb->world_ = this;
    rb->registration_ = impl_->nextRegistration++;
    rb->compoundDirty_ = true;
    impl_->bodies.push_back(rb);
    impl_->topologyDirty = true;
}

// The body's colliders and wheels stay registered in the world. They are unlinked and marked
// dirty, so that the next flush takes them in again without this body.
void PhysicsWorld::removeBody(RigidBody* rb) {
    if (rb->world_ != this) return;
    WorldImpl& w = *impl_;
    for (Collider* c : rb->solids_) {
        w.scrubCollider(c);
        c->body_ = nullptr;
        c->dirty_ = true;
    }
    rb->solids_.clear();
    // Walks a copy, so that detachCollider is free to change the body's own list.
    for (Collider* c : std::vector<Collider*>(rb->triggers_)) {
        w.detachCollider(c);
        c->dirty_ = true;
    }
    rb->triggers_.clear();
    for (WheelCollider* wh : rb->wheels_) {
        wh->body_ = nullptr;
        wh->dirty_ = true;
        wh->grounded_ = false;
    }
    rb->wheels_.clear();
    w.destroyBody(rb);
    std::erase(w.bodies, rb);
    rb->world_ = nullptr;
    w.topologyDirty = true;
}

void PhysicsWorld::bodyChanged(RigidBody* rb) {
    rb->compoundDirty_ = true;
    impl_->topologyDirty = true;
}

void PhysicsWorld::addWheel(WheelCollider* w) {
    if (w->world_) return;
    w->world_ = this;
    w->registration_ = impl_->nextRegistration++;
    w->dirty_ = true;
    impl_->wheels.push_back(w);
    impl_->topologyDirty = true;
}

void PhysicsWorld::removeWheel(WheelCollider* w) {
    if (w->world_ != this) return;
    // A flush is requested only if unhookWheel reports that there was something to undo.
    if (impl_->unhookWheel(w)) impl_->topologyDirty = true;
    w->spin_ = 0;
    std::erase(impl_->wheels, w);
    w->world_ = nullptr;
}

} // namespace nc
