// Bodies and colliders as Bullet objects: building and rebuilding them as
// components come, go and change, and the per-step work around the solver
// (teleports, kinematic targets, gathered forces, poses written back).

#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorldImpl.h"
#include "engine/physics/WheelCollider.h"

namespace nc::physics {

// ---- objects and filters ---------------------------------------------------

// Static colliders only go into the broadphase, not into the dynamics
// world's object list: they never move, sleep or join an island, and the
// world walks that list several times per sub-step. Contacts and casts
// find them through the broadphase as before; the solver treats a body
// it does not know as fixed.
bool WorldImpl::broadphaseOnly(const btRigidBody* o) {
    return o->getUserIndex() == KIND_COLLIDER && o->isStaticObject() && !o->isKinematicObject();
}

// The layer number becomes one bit of the filter group: layer 3 gives group 8, paired with
// masks[3]. Both are fixed in the broadphase proxy when it is made, so a later change of layer or
// masks needs the object added again.
void WorldImpl::addObject(btRigidBody* o, int layer) {
    int group = static_cast<int>(1u << layer), mask = static_cast<int>(masks[layer]);
    if (!broadphaseOnly(o)) {
        world.addRigidBody(o, group, mask);
        return;
    }
    btVector3 mn, mx;
    o->getCollisionShape()->getAabb(o->getWorldTransform(), mn, mx);
    // No island pass visits this object, so its sleeping state and its empty island and companion
    // ids are set by hand here.
    o->setActivationState(ISLAND_SLEEPING);
    o->setIslandTag(-1);
    o->setCompanionId(-1);
    o->setBroadphaseHandle(
        broadphase.createProxy(mn, mx, o->getCollisionShape()->getShapeType(), o, group, mask, &dispatcher));
    ++treeGrowth;
    collidesSinceGrowth = 0;
}

// An object without a broadphase handle is left as it is. rebuildBody relies on that, since
// createBody makes a body without adding it to the world.
void WorldImpl::removeObject(btRigidBody* o) {
    if (o->isInWorld()) {
        world.removeRigidBody(o);
    } else if (btBroadphaseProxy* proxy = o->getBroadphaseHandle()) {
        broadphase.getOverlappingPairCache()->cleanProxyFromPairs(proxy, &dispatcher);
        broadphase.destroyProxy(proxy, &dispatcher);
        o->setBroadphaseHandle(nullptr);
    }
}

void WorldImpl::readdObject(btRigidBody* o, int layer) {
    removeObject(o);
    addObject(o, layer);
}

// The search starts at the object itself, so a body beside the collider wins over one on a parent.
// Bodies that have no world or are being destroyed are passed over, and the search goes on
// upwards.
RigidBody* WorldImpl::findOwner(GameObject* o) const {
    for (; o; o = o->parent()) {
        for (const auto& comp : o->components()) {
            auto* rb = dynamic_cast<RigidBody*>(comp.get());
            if (rb && rb->world_ && !rb->isDestroyed()) return rb;
        }
    }
    return nullptr;
}

void WorldImpl::refreshLayer(btRigidBody* o, int& cached, int layer) {
    // filtersDirty forces the re-add even when the layer is the same, because the mask behind that
    // layer may have changed.
    if (!filtersDirty && cached == layer) return;
    cached = layer;
    readdObject(o, layer);
}

// ---- bodies ----------------------------------------------------------------

void WorldImpl::createBody(RigidBody* rb) {
    // Makes only a massless body with an empty compound. Mass, shapes and the entry into the world
    // follow in rebuildBody, which compoundDirty_ asks for.
    Pose p = worldPose(rb->transform());
    rb->compound_ = new btCompoundShape(false);
    btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, rb->compound_);
    rb->body_ = new btRigidBody(info);
    rb->body_->setUserIndex(KIND_BODY);
    rb->body_->setUserPointer(rb);
    rb->builtCenterOfMass_ = rb->centerOfMass_;
    // Bullet's body origin is the centre of mass, so the body sits at the object's position plus
    // the rotated offset. builtCenterOfMass_ keeps the offset in use, as centerOfMass_ may change
    // before the next rebuild.
    btTransform t = toBt(p.pos + p.rot * rb->centerOfMass_, p.rot);
    rb->body_->setWorldTransform(t);
    rb->body_->setInterpolationWorldTransform(t);
    rb->body_->setLinearVelocity(toBt(rb->velocity_));
    rb->body_->setAngularVelocity(toBt(rb->angularVelocity_));
    // Starting with last equal to the current pose keeps beginBodies from taking the new body for
    // one that code has moved.
    rb->lastPos_ = rb->prevPos_ = p.pos;
    rb->lastRot_ = rb->prevRot_ = p.rot;
    rb->compoundDirty_ = true;
}

void WorldImpl::destroyBody(RigidBody* rb) {
    if (!rb->body_) return;
    // The velocities go back into the component, where createBody picks them up if the body is
    // made again.
    rb->velocity_ = toNc(rb->body_->getLinearVelocity());
    rb->angularVelocity_ = toNc(rb->body_->getAngularVelocity());
    purgeObject(rb->body_);
    removeObject(rb->body_);
    // The body points at the compound, so it goes first. Deleting the compound does not free its
    // child shapes, which belong to the colliders.
    delete rb->body_;
    delete rb->compound_;
    rb->body_ = nullptr;
    rb->compound_ = nullptr;
}

float WorldImpl::ccdRadius(const RigidBody* rb) const {
    if (rb->compound_->getNumChildShapes() == 0) return 0;
    // With the identity transform the bounds are relative to the centre of mass, so -mn and mx are
    // the distances from it to the six faces.
    btVector3 mn, mx;
    rb->compound_->getAabb(btTransform::getIdentity(), mn, mx);
    // Largest sphere about the centre of mass inside the bounds.
    float d = std::min({-mn.x(), -mn.y(), -mn.z(), mx.x(), mx.y(), mx.z()});
    float smallest = std::min({mx.x() - mn.x(), mx.y() - mn.y(), mx.z() - mn.z()});
    // Bounds reaching 0.5 to every side give 0.45. If the centre of mass lies outside the bounds
    // or within 0.02 of a face, a quarter of the thinnest side is used instead: 0.25 for a side of
    // 1.
    return d > 0.02f ? 0.9f * d : 0.25f * smallest;
}

void WorldImpl::applyProps(RigidBody* rb) {
    btRigidBody* b = rb->body_;
    int flags = b->getCollisionFlags() &
                ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (rb->kinematic_) {
        // Zero mass makes setMassProps mark the body static, so the flags are written after it and
        // leave it kinematic alone.
        b->setMassProps(0, btVector3(0, 0, 0));
        b->setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
        b->forceActivationState(DISABLE_DEACTIVATION);
    } else {
        // Bullet reads a mass of 0 as static, so zero and negative masses are raised to a tiny
        // positive one.
        float mass = std::max(rb->mass_, 1e-4f);
        btVector3 inertia(0, 0, 0);
        if (rb->compound_->getNumChildShapes() > 0) rb->compound_->calculateLocalInertia(mass, inertia);
        if (inertia.length2() <= SIMD_EPSILON) inertia = btVector3(1, 1, 1) * (0.1f * mass);
        b->setMassProps(mass, inertia);
        b->setCollisionFlags(flags);
        // A body with wheels may not fall asleep. The state is forced because a plain
        // setActivationState cannot leave DISABLE_DEACTIVATION, which a body that was kinematic
        // still has.
        b->forceActivationState(rb->wheels_.empty() ? ACTIVE_TAG : DISABLE_DEACTIVATION);
        // The world-space inertia depends on the orientation, so rebuildBody sets the transform
        // before it calls applyProps.
        b->updateInertiaTensor();
    }
    // Without this flag, adding the body to the world would overwrite the gravity chosen on the
    // next line.
    b->setFlags(b->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    b->setGravity(rb->useGravity_ ? toBt(gravity) : btVector3(0, 0, 0));
    // Bullet keeps (1 - damping)^dt of the velocity, so this form yields exp(-drag * dt) whatever
    // the step length. A drag of 1 becomes a damping of about 0.632 and leaves about 0.368 of the
    // speed after one second.
    b->setDamping(1.0f - std::exp(-std::max(0.0f, rb->drag_)),
                  1.0f - std::exp(-std::max(0.0f, rb->angularDrag_)));
    b->setAngularFactor(btVector3(rb->freezeRotation_[0] ? 0 : 1, rb->freezeRotation_[1] ? 0 : 1,
                                  rb->freezeRotation_[2] ? 0 : 1));
    // The compound has one friction for the whole body: that of the first solid collider, or 0.6
    // when there is none.
    const Collider* first = rb->solids_.empty() ? nullptr : rb->solids_.front();
    b->setFriction(first ? first->friction_ : 0.6f);
    b->setSleepingThresholds(0.05f, 0.05f);
    // Fast bodies are swept by our own pass (see sweepFastBodies).
    b->setCcdMotionThreshold(0);
    rb->ccdRadius_ = ccdRadius(rb);
}

// Rebuilds the body's compound from its colliders, keeping its place.
void WorldImpl::rebuildBody(RigidBody* rb) {
    btRigidBody* b = rb->body_;
    if (!b) return;
    // The body leaves the world while its shape changes, so pairs found for the old shape are
    // dropped and the new bounds are entered on adding.
    removeObject(b);
    // Taken while the body's transform and builtCenterOfMass_ still belong together. lastPos_ and
    // lastRot_ stay untouched, so a move by code that is still waiting is noticed by beginBodies.
    Pose sim = simPose(rb);
    Pose objectPose = worldPose(rb->transform());
    Quat inv = glm::conjugate(objectPose.rot);
    Vec3 com = rb->centerOfMass_;
    btCompoundShape* old = rb->compound_;
    rb->compound_ = new btCompoundShape(false);
    for (Collider* c : rb->solids_) {
        Pose cp = worldPose(c->transform());
        // Children are placed relative to the centre of mass, not the object. A collider 2 above
        // the object, with the centre of mass 0.5 above it, ends up at 1.5.
        Vec3 rel = inv * (shapePosition(cp, c) - objectPose.pos);
        Quat relRot = inv * cp.rot;
        rb->compound_->addChildShape(toBt(rel - com, relRot), c->shape_);
    }
    // The body must point at the new compound before the old one is deleted.
    b->setCollisionShape(rb->compound_);
    delete old;
    rb->builtCenterOfMass_ = com;
    btTransform t = toBt(sim.pos + sim.rot * com, sim.rot);
    b->setWorldTransform(t);
    b->setInterpolationWorldTransform(t);
    // Inertia and the sweep radius are computed from the compound, so the properties follow the
    // shape, and they are complete before the body enters the world.
    applyProps(rb);
    rb->layer_ = rb->gameObject()->layer();
    addObject(b, rb->layer_);
    rb->compoundDirty_ = false;
}

// ---- colliders and wheels --------------------------------------------------

void WorldImpl::releaseShape(Collider* c) {
    // No body or compound may still use the shape, so flushTopology calls detachCollider first.
    // The data goes after the shape, which may still refer to it.
    delete c->shape_;
    c->shape_ = nullptr;
    c->shapeData_.reset();
}

// Undoes either form of attachment: an object of the collider's own (static or trigger), or a
// place in a body's compound. A collider with neither just has its fields reset. The shape itself
// survives, so it can be attached again.
void WorldImpl::detachCollider(Collider* c) {
    removeStatic(c);
    if (c->moving_) std::erase(movingColliders, c);
    if (c->object_) {
        purgeObject(c->object_);
        removeObject(c->object_);
        delete c->object_;
        c->object_ = nullptr;
        if (c->body_) std::erase(c->body_->triggers_, c);
    } else if (c->body_) {
        RigidBody* rb = c->body_;
        std::erase(rb->solids_, c);
        scrubCollider(c);
        // The compound must let go of the shape before it can be freed.
        rebuildBody(rb);
    }
    c->body_ = nullptr;
    c->moving_ = false;
}

void WorldImpl::attachCollider(Collider* c, RigidBody* owner) {
    Pose p = worldPose(c->transform());
    c->layer_ = c->gameObject()->layer();
    c->body_ = owner;
    // A solid collider on a body gets no object of its own. It joins the compound when the dirty
    // body is rebuilt at the end of flushTopology.
    if (owner && !c->isTrigger_) {
        owner->solids_.push_back(c);
        owner->compoundDirty_ = true;
        return;
    }
    auto* o = new btRigidBody(btRigidBody::btRigidBodyConstructionInfo(0, nullptr, c->shape_));
    o->setUserIndex(KIND_COLLIDER);
    o->setUserPointer(c);
    o->setFriction(c->friction_);
    int flags = o->getCollisionFlags();
    if (c->isTrigger_) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    if (c->shape_->getShapeType() == TRIANGLE_MESH_SHAPE_PROXYTYPE)
        flags |= btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    btTransform t;
    if (owner) {
        // A trigger riding a body: kinematic, placed from the body each sub-step.
        Pose bp = worldPose(owner->transform());
        Quat inv = glm::conjugate(bp.rot);
        // For a trigger on a body, posePos_ and poseRot_ hold the shape's pose relative to the
        // body. For a collider without a body they hold the object's world pose, without the
        // shape's own offset.
        c->posePos_ = inv * (shapePosition(p, c) - bp.pos);
        c->poseRot_ = inv * p.rot;
        // The kinematic flag also makes broadphaseOnly false, so this trigger joins the dynamics
        // world's list, unlike a static one.
        flags = (flags & ~btCollisionObject::CF_STATIC_OBJECT) | btCollisionObject::CF_KINEMATIC_OBJECT;
        o->setCollisionFlags(flags);
        o->forceActivationState(DISABLE_DEACTIVATION);
        // Placed from the simulated pose rather than the transform, as placeKinematics does later.
        // This needs the owner's body to exist already.
        Pose sim = simPose(owner);
        t = toBt(sim.pos + sim.rot * c->posePos_, sim.rot * c->poseRot_);
        owner->triggers_.push_back(c);
    } else {
        o->setCollisionFlags(flags);
        c->posePos_ = c->prevPos_ = p.pos;
        c->poseRot_ = c->prevRot_ = p.rot;
        c->moving_ = false;
        t = toBt(shapePosition(p, c), p.rot);
    }
    o->setWorldTransform(t);
    o->setInterpolationWorldTransform(t);
    c->object_ = o;
    addObject(o, c->layer_);
    if (!owner) addStatic(c);
}

// Takes the wheel off the body it rode on, if any; true when it had one.
bool WorldImpl::unhookWheel(WheelCollider* w) {
    w->grounded_ = false;
    if (!w->body_) return false;
    std::erase(w->body_->wheels_, w);
    // The rebuild runs applyProps again, which lets the body sleep once its last wheel is gone.
    w->body_->compoundDirty_ = true;
    w->body_ = nullptr;
    return true;
}

// ---- taking in changes -----------------------------------------------------

void WorldImpl::flushTopology() {
    if (!topologyDirty) return;
    // Cleared before the work, so a change flagged during it is kept for the next flush.
    topologyDirty = false;
    // Bodies come first because attaching a trigger reads the pose of its owner's body.
    for (RigidBody* rb : bodies)
        if (!rb->body_) createBody(rb);
    for (Collider* c : colliders) {
        RigidBody* owner = findOwner(c->gameObject());
        Pose p = worldPose(c->transform());
        bool onBody = owner && !c->isTrigger_;
        bool rescaled = !nearlyEqual(p.scale, c->builtScale_);
        bool attached = c->object_ || c->body_;
        bool unchanged = !c->dirty_ && owner == c->body_ && !rescaled && c->builtOnBody_ == onBody;
        // A collider without a shape (bad mesh) waits for new data.
        if (unchanged && (attached || !c->shape_)) continue;
        detachCollider(c);
        // A collider that merely passes from one body to another keeps its shape. A new scale, or
        // a switch between compound child and own object, needs a new one, as both go into
        // createShape.
        if (c->dirty_ || rescaled || c->builtOnBody_ != onBody || !c->shape_) {
            releaseShape(c);
            c->shape_ = c->createShape(p.scale, onBody, c->shapeData_);
            c->builtScale_ = p.scale;
            c->builtOnBody_ = onBody;
        }
        c->dirty_ = false;
        if (c->shape_) attachCollider(c, owner);
    }
    for (WheelCollider* w : wheels) {
        RigidBody* owner = findOwner(w->gameObject());
        // Once dirty_ is cleared, a wheel without a body is skipped here, so the warning below is
        // not repeated at each flush.
        if (owner == w->body_ && !w->dirty_) continue;
        unhookWheel(w);
        w->body_ = owner;
        w->dirty_ = false;
        if (!owner) {
            Log::warning("WheelCollider on " + w->gameObject()->name() + " has no RigidBody above it");
            continue;
        }
        owner->wheels_.push_back(w);
        owner->compoundDirty_ = true;
        Pose bp = worldPose(owner->transform());
        Pose wp = worldPose(w->transform());
        Quat inv = glm::conjugate(bp.rot);
        w->relPos_ = inv * (wp.pos - bp.pos);
        w->relRot_ = inv * wp.rot;
    }
    // Runs after the collider and wheel passes, so a body that gained several colliders takes them
    // in together and applyProps sees its final wheels.
    for (RigidBody* rb : bodies)
        if (rb->compoundDirty_) rebuildBody(rb);
    wakeAll = true;
}

// Whatever changed may have left something resting on nothing.
void WorldImpl::wakeBodies() {
    if (!wakeAll) return;
    wakeAll = false;
    for (RigidBody* rb : bodies)
        if (rb->body_ && !rb->kinematic_) rb->body_->activate();
}

// Before the sub-steps: layers, teleports, kinematic targets.
void WorldImpl::beginStep() {
    // The order matters: movers is emptied before beginMovers refills it, and filtersDirty is
    // cleared last because refreshLayer reads it for bodies and movers alike.
    movers.clear();
    beginBodies();
    checkStatics();
    beginMovers();
    filtersDirty = false;
}

// Bodies take in their layer, where code put them, and their velocities at
// the start of the step (for the events).
void WorldImpl::beginBodies() {
    for (RigidBody* rb : bodies) {
        btRigidBody* b = rb->body_;
        if (!b) continue;
        refreshLayer(b, rb->layer_, rb->gameObject()->layer());
        Pose p = worldPose(rb->transform());
        if (rb->kinematic_) {
            // The last target becomes the start and the transform's current pose the new target.
            // placeKinematics moves the body between the two.
            rb->prevPos_ = rb->lastPos_;
            rb->prevRot_ = rb->lastRot_;
            rb->lastPos_ = p.pos;
            rb->lastRot_ = p.rot;
        } else if (!nearlyEqual(p.pos, rb->lastPos_) || !nearlyEqual(p.rot, rb->lastRot_)) {
            // Code moved the object since the last step wrote it: put the body there.
            btTransform t = toBt(p.pos + p.rot * rb->builtCenterOfMass_, p.rot);
            // The interpolation transform is set as well, so the jump is not read as motion. The
            // velocity is kept.
            b->setWorldTransform(t);
            b->setInterpolationWorldTransform(t);
            b->activate(true);
            rb->lastPos_ = p.pos;
            rb->lastRot_ = p.rot;
        }
        rb->stepVelocity_ = toNc(b->getLinearVelocity());
        rb->stepAngularVelocity_ = toNc(b->getAngularVelocity());
    }
}

// Static colliders that code moves: this step's target, reached over the sub-steps.
void WorldImpl::beginMovers() {
    for (Collider* c : movingColliders) {
        refreshLayer(c->object_, c->layer_, c->gameObject()->layer());
        Pose p = worldPose(c->transform());
        c->prevPos_ = c->posePos_;
        c->prevRot_ = c->poseRot_;
        c->posePos_ = p.pos;
        c->poseRot_ = p.rot;
        movers.push_back(c);
    }
}

// t is the fraction of the step reached: a target moved from x = 0 to x = 2 is placed at 1 for t =
// 0.5.
void WorldImpl::placeKinematics(float t) {
    for (RigidBody* rb : bodies) {
        if (!rb->body_) continue;
        if (rb->kinematic_) {
            Vec3 pos = glm::mix(rb->prevPos_, rb->lastPos_, t);
            Quat rot = glm::slerp(rb->prevRot_, rb->lastRot_, t);
            rb->body_->setWorldTransform(toBt(pos + rot * rb->builtCenterOfMass_, rot));
        }
        if (rb->triggers_.empty()) continue;
        // Read after the kinematic placement above, so triggers ride on the pose their body has
        // just been given.
        Pose sim = simPose(rb);
        for (Collider* c : rb->triggers_)
            c->object_->setWorldTransform(toBt(sim.pos + sim.rot * c->posePos_, sim.rot * c->poseRot_));
    }
    for (Collider* c : movers) {
        Pose p;
        p.pos = glm::mix(c->prevPos_, c->posePos_, t);
        p.rot = glm::slerp(c->prevRot_, c->poseRot_, t);
        // The shape's offset must use the scale the shape was built with.
        p.scale = c->builtScale_;
        c->object_->setWorldTransform(toBt(shapePosition(p, c), p.rot));
    }
}

// Forces, torques and angular accelerations act in each sub-step, while impulses and velocity
// changes go in on the first alone; otherwise their effect would grow with the number of
// sub-steps.
void WorldImpl::applyUserForces(bool firstSubStep, float h) {
    for (RigidBody* rb : bodies) {
        btRigidBody* b = rb->body_;
        if (!b || rb->kinematic_) continue;
        // Each push asked for is applied; a body that gets any wakes up.
        bool any = false;
        auto push = [&any](const Vec3& amount, auto&& apply) {
            // A zero amount must not count as a push, or bodies nobody touches would be kept
            // awake.
            if (amount == Vec3(0.0f)) return;
            apply(amount);
            any = true;
        };
        auto turn = [b](const Vec3& change) {
            // The change is written straight into the velocity, so the angular factor is applied
            // by hand to keep frozen axes still.
            b->setAngularVelocity(b->getAngularVelocity() + toBt(change) * b->getAngularFactor());
        };
        push(rb->force_, [b](const Vec3& f) { b->applyCentralForce(toBt(f)); });
        push(rb->torque_, [b](const Vec3& t) { b->applyTorque(toBt(t)); });
        // Acceleration times sub-step length: 10 with h = 0.01 adds 0.1 per sub-step, whatever the
        // inertia.
        push(rb->angularAcceleration_, [&turn, h](const Vec3& a) { turn(a * h); });
        if (firstSubStep) {
            push(rb->impulse_, [b](const Vec3& i) { b->applyCentralImpulse(toBt(i)); });
            push(rb->angularImpulse_, [b](const Vec3& i) { b->applyTorqueImpulse(toBt(i)); });
            push(rb->angularVelocityChange_, turn);
        }
        if (any) b->activate();
    }
}

// Kinematic bodies are cleared too. applyUserForces skips them, and their pushes would otherwise
// pile up and burst out when they turn dynamic.
void WorldImpl::clearUserForces() {
    for (RigidBody* rb : bodies) {
        rb->force_ = rb->torque_ = rb->impulse_ = rb->angularImpulse_ = Vec3(0.0f);
        rb->angularAcceleration_ = rb->angularVelocityChange_ = Vec3(0.0f);
    }
}

void WorldImpl::writeBack() {
    for (RigidBody* rb : bodies) {
        btRigidBody* b = rb->body_;
        // Kinematic bodies follow their transform, not the reverse, and a sleeping body has not
        // moved.
        if (!b || rb->kinematic_ || !b->isActive()) continue;
        Pose sim = simPose(rb);
        Transform& t = rb->transform();
        t.setPosition(sim.pos);
        t.setRotation(sim.rot);
        // The pose is read back because the way through the parents' transforms can round it.
        // Comparing against the simulated pose could make beginBodies see a move that no code
        // made.
        Pose back = worldPose(t);
        rb->lastPos_ = back.pos;
        rb->lastRot_ = back.rot;
    }
    for (Collider* c : movers) {
        // With start and target equal, a mover stays at its target for any t until beginMovers
        // sets a new one.
        c->prevPos_ = c->posePos_;
        c->prevRot_ = c->poseRot_;
    }
}

} // namespace nc::physics
