// Resting static colliders: a city has thousands, and code may move any of
// them at any time. Each step looks at all of them cheaply (their local
// placement and a version per shared parent); only one whose world
// placement really changed becomes a moving (kinematic) object. Also the
// upkeep of the broadphase tree those colliders fill.

#include "engine/physics/PhysicsWorldImpl.h"

namespace nc::physics {

namespace {

// Static proxies added before the broadphase tree is rebuilt.
constexpr int REBALANCE_GROWTH = 64;
// How many resting static colliders ahead the step check fetches objects.
constexpr size_t STATIC_PREFETCH = 16;
// Below this many leaves the rebuild merges bottom-up (better, but quadratic).
constexpr int REBALANCE_LEAVES = 8;

// Compares the live local placement with the one seen; true (and takes
// it in) when it differs. Bitwise comparison: a value written back
// unchanged is no change, and a false alarm only costs a world pose.
bool takeLocal(const Transform& t, Vec3& pos, Quat& rot, Vec3& scale) {
    if (math::sameBits(t.localPosition(), pos) && math::sameBits(t.localRotation(), rot) &&
        math::sameBits(t.localScale(), scale))
        return false;
    pos = t.localPosition();
    rot = t.localRotation();
    scale = t.localScale();
    return true;
}

} // namespace

TransformWatch* WorldImpl::watchOf(const Transform* t) {
    std::unique_ptr<TransformWatch>& w = watches[t];
    if (!w) {
        w = std::make_unique<TransformWatch>();
        w->transform = t;
    }
    return w.get();
}

// Follows a change of parent; true when there was one.
bool WorldImpl::takeParent(const Transform& t, const Transform*& parent, TransformWatch*& parentWatch) {
    const Transform* p = t.parent();
    if (p == parent) return false;
    parent = p;
    parentWatch = p ? watchOf(p) : nullptr;
    return true;
}

// The watch's version after comparing it (and its parents) with the live
// transforms, once per pass; an unchanged version means an unchanged
// world placement. A watch is only reached through a live transform.
uint32_t WorldImpl::version(TransformWatch* w) {
    if (w->pass == watchPass) return w->version;
    w->pass = watchPass;
    const Transform& t = *w->transform;
    bool changed = w->fresh;
    w->fresh = false;
    changed |= takeParent(t, w->parent, w->parentWatch);
    if (w->parentWatch) {
        uint32_t v = version(w->parentWatch);
        changed |= v != w->parentVersion;
        w->parentVersion = v;
    }
    changed |= takeLocal(t, w->pos, w->rot, w->scale);
    if (changed) ++w->version;
    return w->version;
}

// Whether a resting static collider's object is where it was when last
// looked at: the cheap test made for every one of them every step, kept
// inline in the loop of checkStatics.
inline bool WorldImpl::unchanged(const StaticEntry& e) {
    const GameObject* o = e.object;
    const Transform& t = o->transform();
    if (o->layer() != e.layer || t.parent() != e.parent || !math::sameBits(t.localPosition(), e.pos) ||
        !math::sameBits(t.localRotation(), e.rot))
        return false;
    const TransformWatch* w = e.parentWatch;
    if (!w) return true;
    // Siblings share their parent's watch: after the first of them, a look-up.
    return (w->pass == watchPass ? w->version : version(e.parentWatch)) == e.parentVersion;
}

// Takes in the object's present placement and layer.
void WorldImpl::lookAgain(StaticEntry& e) {
    const GameObject* o = e.object;
    const Transform& t = o->transform();
    e.layer = o->layer();
    takeParent(t, e.parent, e.parentWatch);
    e.parentVersion = e.parentWatch ? version(e.parentWatch) : 0;
    e.pos = t.localPosition();
    e.rot = t.localRotation();
}

void WorldImpl::addStatic(Collider* c) {
    c->staticSlot_ = static_cast<int>(statics.size());
    StaticEntry& e = statics.emplace_back();
    e.collider = c;
    e.object = c->gameObject();
}

void WorldImpl::removeStatic(Collider* c) {
    if (c->staticSlot_ < 0) return;
    statics[static_cast<size_t>(c->staticSlot_)].collider = nullptr;
    c->staticSlot_ = -1;
    ++deadStatics;
}

void WorldImpl::compactStatics() {
    if (deadStatics == 0) return;
    std::erase_if(statics, [](const StaticEntry& e) { return !e.collider; });
    for (size_t i = 0; i < statics.size(); ++i)
        statics[i].collider->staticSlot_ = static_cast<int>(i);
    deadStatics = 0;
}

void WorldImpl::forgetWatches() {
    for (StaticEntry& e : statics) {
        e.parent = nullptr;
        e.parentWatch = nullptr;
        e.layer = -1;
    }
    watches.clear();
}

// Resting static colliders: only those whose placement changed get a
// world pose; the ones code really moved start to move as kinematic objects.
void WorldImpl::checkStatics() {
    ++watchPass;
    compactStatics();
    const size_t count = statics.size();
    for (size_t i = 0; i < count; ++i) {
        // The objects lie all over the heap: fetch those a few entries on early.
        if (i + STATIC_PREFETCH < count) {
            const GameObject* ahead = statics[i + STATIC_PREFETCH].object;
            __builtin_prefetch(&ahead->transform());
            __builtin_prefetch(&ahead->transform().localScale());
        }
        StaticEntry& e = statics[i];
        if (!filtersDirty && unchanged(e)) continue;
        Collider* c = e.collider;
        lookAgain(e);
        refreshLayer(c->object_, c->layer_, e.layer);
        Pose p = worldPose(e.object->transform());
        if (nearlyEqual(p.pos, c->posePos_) && nearlyEqual(p.rot, c->poseRot_)) continue;
        makeMoving(c); // leaves the list; the entry stays until the next compaction
    }
}

void WorldImpl::makeMoving(Collider* c) {
    btRigidBody* o = c->object_;
    removeObject(o);
    int flags = o->getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT;
    o->setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
    o->forceActivationState(DISABLE_DEACTIVATION);
    addObject(o, c->layer_);
    c->moving_ = true;
    removeStatic(c);
    movingColliders.push_back(c);
}

// A city's worth of static proxies inserted one by one leaves a lopsided
// tree that every wheel ray and sweep then walks; rebuild it once they
// have settled.
void WorldImpl::rebalanceBroadphase() {
    ++collidesSinceGrowth;
    if (treeGrowth < REBALANCE_GROWTH || collidesSinceGrowth < 2) return;
    broadphase.m_sets[1].optimizeTopDown(REBALANCE_LEAVES);
    treeGrowth = 0;
}

} // namespace nc::physics
