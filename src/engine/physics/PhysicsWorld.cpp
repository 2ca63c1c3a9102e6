/*
 * Runs the rigid-body simulation on Bullet for the registered bodies, colliders and wheels.
 * Registering or changing a component only marks it; flushTopology builds the Bullet objects at
 * the next step or query. A step then takes in moved transforms, runs the sub-steps (kinematic
 * placement, forces, wheels, sweeps, Bullet itself, contact collection), writes the poses back and
 * delivers contact events. Bullet objects point back to their components through a user index and
 * pointer, and the contact pairs of this step and the last are compared to tell enter, stay and
 * exit apart.
 */
#include "engine/physics/PhysicsWorld.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/WheelCollider.h"

#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <LinearMath/btAabbUtil2.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

namespace nc::physics {

namespace {

// Stored as the user index of a Bullet object, it tells which type the user pointer must be cast
// to. The values start at 1 so that tests for `<= 0` leave out objects without a tag.
enum Kind { KIND_BODY = 1, KIND_COLLIDER = 2 };

// A hull crossing the shared edge of two coplanar mesh triangles can be given
// that edge's normal instead of the face's: on a flat road a car scraping the
// surface at speed then meets a "wall" and is thrown up. Bend such contacts
// back onto the face normal, using the edge data the mesh shape was built with.
bool adjustInternalEdges(btManifoldPoint& cp, const btCollisionObjectWrapper* wrap0, int part0, int index0,
                         const btCollisionObjectWrapper* wrap1, int part1, int index1) {
    // The triangle can be on either side, and Bullet's helper wants its wrapper first, together
    // with the part and index of that side. The callback runs for objects with the custom material
    // flag, which attachCollider gives to triangle meshes.
    if (wrap1->getCollisionShape()->getShapeType() == TRIANGLE_SHAPE_PROXYTYPE)
        btAdjustInternalEdgeContacts(cp, wrap1, wrap0, part1, index1);
    else if (wrap0->getCollisionShape()->getShapeType() == TRIANGLE_SHAPE_PROXYTYPE)
        btAdjustInternalEdgeContacts(cp, wrap0, wrap1, part0, index0);
    return false;
}

// Points further apart than this are not touching yet.
constexpr float CONTACT_DISTANCE = 0.01f;
// Caps the length of a ray, so that an infinite distance still gives a finite end point.
constexpr float MAX_RAY_DISTANCE = 1.0e6f;
// Static proxies added before the broadphase tree is rebuilt.
constexpr int REBALANCE_GROWTH = 64;
// How many resting static colliders ahead the step check fetches objects.
constexpr size_t STATIC_PREFETCH = 16;
// Below this many leaves the rebuild merges bottom-up (better, but quadratic).
constexpr int REBALANCE_LEAVES = 8;

// The index is checked before the cast, because the user pointer itself carries no type.
RigidBody* asBody(const btCollisionObject* o) {
    return o->getUserIndex() == KIND_BODY ? static_cast<RigidBody*>(o->getUserPointer()) : nullptr;
}

Collider* asCollider(const btCollisionObject* o) {
    return o->getUserIndex() == KIND_COLLIDER ? static_cast<Collider*>(o->getUserPointer()) : nullptr;
}

// The tolerance grows with the coordinates of `a`, as float rounding does: about 0.000001 near the
// origin and about 0.001 at 1000.
bool nearlyEqual(const Vec3& a, const Vec3& b) {
    Vec3 d = glm::abs(a - b);
    float tol = 1e-6f * (1.0f + std::max({std::fabs(a.x), std::fabs(a.y), std::fabs(a.z)}));
    return d.x <= tol && d.y <= tol && d.z <= tol;
}

// Compares components, so q and -q count as different although they are the same rotation.
bool nearlyEqual(const Quat& a, const Quat& b) {
    constexpr float tol = 1e-7f;
    return std::fabs(a.x - b.x) <= tol && std::fabs(a.y - b.y) <= tol && std::fabs(a.z - b.z) <= tol &&
           std::fabs(a.w - b.w) <= tol;
}

// Keeps the order of first insertion; the search is linear, which suits the short lists it is used
// on.
template <class T> void addUnique(std::vector<T*>& v, T* p) {
    if (std::find(v.begin(), v.end(), p) == v.end()) v.push_back(p);
}

// How much mass the body shows to a push at `r` along `dir`; multiplied by a wanted change of
// velocity it gives the impulse. A push through the centre of mass meets the full mass, one off
// centre meets less because the body also turns. A kinematic body has inverse mass and inertia 0
// and gives 0.
float effectiveMass(const btRigidBody* b, const btVector3& r, const btVector3& dir) {
    btVector3 rxd = r.cross(dir);
    btScalar k = b->getInvMass() + (b->getInvInertiaTensorWorld() * rxd).dot(rxd);
    return k > SIMD_EPSILON ? 1.0f / k : 0.0f;
}

Vec3 pointVelocity(const btCollisionObject* o, const btVector3& p) {
    const btRigidBody* b = btRigidBody::upcast(o);
    if (!b) return Vec3(0.0f);
    return toNc(b->getVelocityInLocalPoint(p - b->getCenterOfMassPosition()));
}

} // namespace

// Pairs of Bullet objects in contact during one step, seen from side A (the
// object registered first).
struct PairRec {
    // Neither pointer owns its object. Before an object is deleted, purgeObject must mark its
    // records, or they would point at freed memory.
    const btCollisionObject* a = nullptr;
    const btCollisionObject* b = nullptr;
    bool trigger = false;
    // Set when an object or its last collider left. The record stays in its vector, because
    // erasing it would shift the positions held in the pair index.
    bool dead = false;
    // The sub-step that last wrote `points`; -1 makes the first contact start a new list.
    int substep = -1;
    // The colliders and the impulse gather over all sub-steps, while `points` holds those of the
    // latest sub-step with contact.
    std::vector<Collider*> collidersA;
    std::vector<Collider*> collidersB;
    std::vector<ContactPoint> points;
    Vec3 impulseOnA{0.0f};
};

struct PairKeyHash {
    size_t operator()(const std::pair<const void*, const void*>& k) const {
        // The order of the key matters: (a, b) and (b, a) are different pairs. collectContacts
        // therefore orders both objects by registration before it looks them up.
        return std::hash<const void*>()(k.first) * 1000003u ^ std::hash<const void*>()(k.second);
    }
};
using PairIndex = std::unordered_map<std::pair<const void*, const void*>, size_t, PairKeyHash>;

// Leaves out pairs that could never matter: solid contacts need a dynamic
// body, triggers need a body on either side, and a body never meets itself.
class FilteringDispatcher : public btCollisionDispatcher {
public:
    using btCollisionDispatcher::btCollisionDispatcher;

    // The body an object belongs to: itself for a body, the carrying body for a trigger that rides
    // one, null for a static collider.
    static RigidBody* ownerBody(const btCollisionObject* o) {
        if (RigidBody* rb = asBody(o)) return rb;
        if (Collider* c = asCollider(o)) return c->attachedRigidbody();
        return nullptr;
    }
    // Looks only at body objects, so a trigger riding a dynamic body does not count as one.
    static bool isDynamicBody(const btCollisionObject* o) {
        RigidBody* rb = asBody(o);
        return rb && !rb->isKinematic();
    }

    bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override {
        if (!btCollisionDispatcher::needsCollision(a, b)) return false;
        RigidBody* ra = ownerBody(a);
        RigidBody* rb = ownerBody(b);
        // Testing `ra` first matters: two objects without a body both have a null owner and must
        // not count as parts of one body.
        if (ra && ra == rb) return false;
        if (!a->hasContactResponse() || !b->hasContactResponse()) return ra || rb;
        return isDynamicBody(a) || isDynamicBody(b);
    }
};

// The local placement of one transform as last seen, with a version that
// changes whenever it or any transform above it changed. Parents shared by
// many static colliders are checked once per pass through these.
struct TransformWatch {
    const Transform* transform = nullptr;
    const Transform* parent = nullptr;
    TransformWatch* parentWatch = nullptr;
    Vec3 pos{0.0f};
    Quat rot{1, 0, 0, 0};
    Vec3 scale{1.0f};
    // The parent watch's version when last compared; a difference means something above has moved.
    uint32_t parentVersion = 0;
    uint32_t version = 0;
    // The pass in which this watch was last compared, so that siblings do not repeat the work.
    uint64_t pass = 0;
    // Makes the first comparison count as a change, whatever values it finds.
    bool fresh = true;
};

// A static collider at rest and the placement its object had when last
// looked at (the scale is left out: it only matters to the shape). Kept
// together in one array, so the check each step of whether code moved any
// of thousands of them reads little more than the objects' transforms.
struct StaticEntry {
    const GameObject* object = nullptr;
    const Transform* parent = nullptr;
    TransformWatch* parentWatch = nullptr;
    Collider* collider = nullptr; // null once it left the list
    uint32_t parentVersion = 0;
    int layer = -1; // -1: not looked at yet
    Vec3 pos{0.0f};
    Quat rot{1, 0, 0, 0};
};

// Keeps pairs that can never need a contact out of the broadphase's pair
// cache: with thousands of static colliders overlapping their neighbours
// (barrier boxes on road meshes, triggers over the road), the cache would
// otherwise hold thousands of static pairs for the dispatcher to visit every
// sub-step. Only pairs with a body on one side can matter (see
// FilteringDispatcher); which objects belong to a body is fixed while they are
// in the world, since attaching and detaching re-adds them.
struct BodyPairFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        // Both sides must accept each other; one refusal is enough to drop the pair.
        if ((p0->m_collisionFilterGroup & p1->m_collisionFilterMask) == 0 ||
            (p1->m_collisionFilterGroup & p0->m_collisionFilterMask) == 0)
            return false;
        RigidBody* a =
            FilteringDispatcher::ownerBody(static_cast<const btCollisionObject*>(p0->m_clientObject));
        RigidBody* b =
            FilteringDispatcher::ownerBody(static_cast<const btCollisionObject*>(p1->m_clientObject));
        return (a || b) && a != b;
    }
};

struct WorldImpl {
    struct RayResult {
        Vec3 point{0.0f};
        Vec3 normal{0.0f, 1.0f, 0.0f};
        float distance = 0;
        Collider* collider = nullptr;
        const btCollisionObject* object = nullptr;
    };

    // One grounded wheel's sideways grip while the passes at the end of simulateWheels run. `r` is
    // the lever arm from the centre of mass, `mLat` the effective mass along `side`, `latLimit`
    // the largest impulse grip allows, and `accLat` the impulse given so far.
    struct WheelContact {
        WheelCollider* wheel;
        btVector3 r;
        btVector3 side;
        const btCollisionObject* ground;
        btVector3 groundPoint;
        float mLat;
        float latLimit;
        float accLat;
    };

    struct Event {
        enum Type { ENTER, STAY, EXIT } type;
        // Points into `cur` or `prev`, so neither vector may grow or be compacted while events
        // wait for delivery.
        PairRec* pair;
    };

    // The order of these members matters: the world is built from the ones above it and, as
    // members are destroyed in reverse, goes before them.
    btDefaultCollisionConfiguration config;
    FilteringDispatcher dispatcher{&config};
    BodyPairFilter pairFilter;
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};

    Vec3 gravity{0.0f, -9.81f, 0.0f};
    // Bit j of masks[i] says that layer i collides with layer j. ignoreLayerCollision changes both
    // directions together, so the table stays symmetric.
    uint32_t masks[32];
    // Set when the masks changed; beginStep then puts the objects back in with the new masks.
    bool filtersDirty = false;
    // Something was added, removed or changed, and flushTopology has work to do.
    bool topologyDirty = false;
    bool wakeAll = false;
    // One counter for bodies, colliders and wheels. Registration numbers decide which object is
    // side A of a pair, which keeps that choice the same from step to step.
    int nextRegistration = 1;
    // Static proxies added since the broadphase tree was last rebalanced, and
    // broadphase passes since the last one came (after two, Bullet has moved
    // them all into its tree of resting proxies).
    int treeGrowth = 0;
    int collidesSinceGrowth = 0;

    std::vector<RigidBody*> bodies;
    std::vector<Collider*> colliders;
    std::vector<WheelCollider*> wheels;
    // The moved static colliders of this step, filled by beginStep and placed in each sub-step by
    // placeKinematics.
    std::vector<Collider*> movers;
    std::vector<WheelContact> wheelContacts;
    std::vector<const btBroadphaseProxy*> wheelProxies;

    // Watches by transform. A watch is only read through a live transform
    // (a collider's own, or the parent of one being checked), so watches of
    // destroyed transforms lie idle until the scene goes.
    std::unordered_map<const Transform*, std::unique_ptr<TransformWatch>> watches;
    // Raised once per step; a watch whose `pass` equals it has already been compared.
    uint64_t watchPass = 0;
    std::vector<StaticEntry> statics;
    // Entries whose collider is null; they are erased in one go by compactStatics.
    size_t deadStatics = 0;
    std::vector<Collider*> movingColliders; // static colliders that code moves

    // Pairs touching in this step and in the one before; the two indexes map a pair to its
    // position in the matching vector.
    std::vector<PairRec> cur, prev;
    PairIndex curIndex, prevIndex;
    std::vector<Event> events;

    WorldImpl() {
        for (uint32_t& m : masks)
            m = PhysicsWorld::ALL_LAYERS;
        world.setGravity(toBt(gravity));
        // This hook is a global of Bullet, shared by all worlds in the process.
        gContactAddedCallback = &adjustInternalEdges;
        broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&pairFilter);
        // Static objects do not move; moved ones become kinematic and stay active.
        world.setForceUpdateAllAabbs(false);
    }

    // ---- objects and filters ----------------------------------------------

    static int rank(const btCollisionObject* o) {
        // Lower numbers registered earlier; 0 stands for an object without a tag.
        if (RigidBody* rb = asBody(o)) return rb->registration_;
        if (Collider* c = asCollider(o)) return c->registration_;
        return 0;
    }

    // Static colliders only go into the broadphase, not into the dynamics
    // world's object list: they never move, sleep or join an island, and the
    // world walks that list several times per sub-step. Contacts and casts
    // find them through the broadphase as before; the solver treats a body
    // it does not know as fixed.
    static bool broadphaseOnly(const btRigidBody* o) {
        return o->getUserIndex() == KIND_COLLIDER && o->isStaticObject() && !o->isKinematicObject();
    }

    // The layer must be within 0..31, since it becomes a single bit: layer 3 gives group 8. The
    // object's flags must be final before this call, because they decide which way it goes in.
    void addObject(btRigidBody* o, int layer) {
        int group = static_cast<int>(1u << layer), mask = static_cast<int>(masks[layer]);
        if (!broadphaseOnly(o)) {
            world.addRigidBody(o, group, mask);
            return;
        }
        // Without the dynamics world, the bounds have to be worked out here.
        btVector3 mn, mx;
        o->getCollisionShape()->getAabb(o->getWorldTransform(), mn, mx);
        // Marks the object as inactive. Bullet skips a pair when neither side is active, so a
        // sleeping body resting on it costs nothing.
        o->setActivationState(ISLAND_SLEEPING);
        // -1 means that it belongs to no simulation island; the world does not list this object
        // and so would not set it.
        o->setIslandTag(-1);
        o->setCompanionId(-1);
        o->setBroadphaseHandle(broadphase.createProxy(mn, mx, o->getCollisionShape()->getShapeType(), o,
                                                      group, mask, &dispatcher));
        ++treeGrowth;
        // Starts the wait again, so the tree is not rebuilt while colliders are still streaming
        // in.
        collidesSinceGrowth = 0;
    }

    // Also drops the cached pairs and their contacts, so that nothing in Bullet refers to the
    // object when the caller deletes it or swaps its shape. An object that is not in is left
    // alone.
    void removeObject(btRigidBody* o) {
        if (o->isInWorld()) {
            world.removeRigidBody(o);
        } else if (btBroadphaseProxy* proxy = o->getBroadphaseHandle()) {
            broadphase.getOverlappingPairCache()->cleanProxyFromPairs(proxy, &dispatcher);
            broadphase.destroyProxy(proxy, &dispatcher);
            o->setBroadphaseHandle(nullptr);
        }
    }

    // Group and mask are given to the broadphase when the proxy is created, so a new layer or mask
    // takes effect by going out and in again.
    void readdObject(btRigidBody* o, int layer) {
        removeObject(o);
        addObject(o, layer);
    }

    // The pose of the game object according to the simulation, undoing the shift to the centre of
    // mass. With a body the scale stays 1, so callers must not read the object's scale from it.
    static Pose simPose(const RigidBody* rb) {
        if (!rb->body_) return worldPose(rb->transform());
        const btTransform& t = rb->body_->getWorldTransform();
        Pose p;
        p.rot = toNc(t.getRotation());
        p.pos = toNc(t.getOrigin()) - p.rot * rb->builtCenterOfMass_;
        return p;
    }

    // The centre is scaled, then rotated, then moved: with scale 2 and no rotation, a centre at y
    // = 1 on an object at y = 5 puts the shape at y = 7.
    static Vec3 shapePosition(const Pose& object, const Collider* c) {
        return object.pos + object.rot * (object.scale * c->center_);
    }

    // Finds the nearest body, starting at the object itself. Bodies that are not registered or
    // already destroyed are passed over, so the colliders of a disabled body go to the next one
    // above, or become static.
    RigidBody* findOwner(GameObject* o) const {
        for (; o; o = o->parent()) {
            for (const auto& comp : o->components()) {
                auto* rb = dynamic_cast<RigidBody*>(comp.get());
                if (rb && rb->world_ && !rb->isDestroyed()) return rb;
            }
        }
        return nullptr;
    }

    // Has to run before the object is deleted: a later object could get the same address and be
    // taken for the old one. A dead pair gets no exit event.
    void purgeObject(const btCollisionObject* o) {
        for (auto* list : {&cur, &prev})
            for (PairRec& pr : *list)
                if (pr.a == o || pr.b == o) pr.dead = true;
    }

    // For a collider that leaves while the body's Bullet object stays. The pair lives on as long
    // as each side still has another collider in contact.
    void scrubCollider(Collider* c) {
        for (auto* list : {&cur, &prev}) {
            for (PairRec& pr : *list) {
                if (pr.dead) continue;
                std::erase(pr.collidersA, c);
                std::erase(pr.collidersB, c);
                std::erase_if(pr.points, [c](const ContactPoint& p) {
                    return p.thisCollider == c || p.otherCollider == c;
                });
                if (pr.collidersA.empty() || pr.collidersB.empty()) pr.dead = true;
            }
        }
    }

    // ---- watching static colliders ---------------------------------------

    TransformWatch* watchOf(const Transform* t) {
        // Watches are held by pointer, so the addresses kept by entries and child watches survive
        // a rehash of the map.
        std::unique_ptr<TransformWatch>& w = watches[t];
        if (!w) {
            w = std::make_unique<TransformWatch>();
            w->transform = t;
        }
        return w.get();
    }

    // Compares the live local placement with the one seen; true (and takes
    // it in) when it differs. Bitwise comparison: a value written back
    // unchanged is no change, and a false alarm only costs a world pose.
    static bool takeLocal(const Transform& t, Vec3& pos, Quat& rot, Vec3& scale) {
        if (std::memcmp(&t.localPosition(), &pos, sizeof(Vec3)) == 0 &&
            std::memcmp(&t.localRotation(), &rot, sizeof(Quat)) == 0 &&
            std::memcmp(&t.localScale(), &scale, sizeof(Vec3)) == 0)
            return false;
        pos = t.localPosition();
        rot = t.localRotation();
        scale = t.localScale();
        return true;
    }

    // Follows a change of parent; true when there was one.
    bool takeParent(const Transform& t, const Transform*& parent, TransformWatch*& parentWatch) {
        const Transform* p = t.parent();
        if (p == parent) return false;
        parent = p;
        parentWatch = p ? watchOf(p) : nullptr;
        return true;
    }

    // The watch's version after comparing it (and its parents) with the live
    // transforms, once per pass; an unchanged version means an unchanged
    // world placement. A watch is only reached through a live transform.
    uint32_t version(TransformWatch* w) {
        if (w->pass == watchPass) return w->version;
        w->pass = watchPass;
        const Transform& t = *w->transform;
        // The first visit always raises the version, so a compared watch has a version of at least
        // 1.
        bool changed = w->fresh;
        w->fresh = false;
        changed |= takeParent(t, w->parent, w->parentWatch);
        if (w->parentWatch) {
            // Goes up to the root first. When a grandparent moves, its version rises, the parent
            // sees the difference and raises its own, and so the change reaches every watch below
            // that is asked.
            uint32_t v = version(w->parentWatch);
            changed |= v != w->parentVersion;
            w->parentVersion = v;
        }
        changed |= takeLocal(t, w->pos, w->rot, w->scale);
        if (changed) ++w->version;
        return w->version;
    }

    // Whether a resting static collider's object is where it was when last
    // looked at: the cheap test made for every one of them every step.
    bool unchanged(const StaticEntry& e) {
        const GameObject* o = e.object;
        const Transform& t = o->transform();
        // A new entry has layer -1, which no real layer equals, so it fails here and is looked at
        // fully once.
        if (o->layer() != e.layer || t.parent() != e.parent ||
            std::memcmp(&t.localPosition(), &e.pos, sizeof(Vec3)) != 0 ||
            std::memcmp(&t.localRotation(), &e.rot, sizeof(Quat)) != 0)
            return false;
        const TransformWatch* w = e.parentWatch;
        if (!w) return true;
        // Siblings share their parent's watch: after the first of them, a look-up.
        return (w->pass == watchPass ? w->version : version(e.parentWatch)) == e.parentVersion;
    }

    // Takes in the object's present placement and layer.
    void lookAgain(StaticEntry& e) {
        const GameObject* o = e.object;
        const Transform& t = o->transform();
        e.layer = o->layer();
        takeParent(t, e.parent, e.parentWatch);
        // Stored after takeParent, so that the version belongs to the present parent; 0 stands for
        // no parent.
        e.parentVersion = e.parentWatch ? version(e.parentWatch) : 0;
        e.pos = t.localPosition();
        e.rot = t.localRotation();
    }

    void addStatic(Collider* c) {
        // The slot lets removeStatic find the entry without a search; compactStatics must renumber
        // it when entries move.
        c->staticSlot_ = static_cast<int>(statics.size());
        StaticEntry& e = statics.emplace_back();
        e.collider = c;
        e.object = c->gameObject();
    }

    void removeStatic(Collider* c) {
        if (c->staticSlot_ < 0) return;
        // Only empties the entry: beginStep walks this vector while makeMoving removes from it, so
        // nothing may shift here.
        statics[static_cast<size_t>(c->staticSlot_)].collider = nullptr;
        c->staticSlot_ = -1;
        ++deadStatics;
    }

    void compactStatics() {
        if (deadStatics == 0) return;
        std::erase_if(statics, [](const StaticEntry& e) { return !e.collider; });
        // Erasing moved the later entries forward, so each collider is told its new slot.
        for (size_t i = 0; i < statics.size(); ++i)
            statics[i].collider->staticSlot_ = static_cast<int>(i);
        deadStatics = 0;
    }

    void forgetWatches() {
        // The entries hold raw pointers to the watches, so these are cleared before the watches
        // are freed. Layer -1 makes the next step look at each entry afresh.
        for (StaticEntry& e : statics) {
            e.parent = nullptr;
            e.parentWatch = nullptr;
            e.layer = -1;
        }
        watches.clear();
    }

    // ---- bodies -----------------------------------------------------------

    void createBody(RigidBody* rb) {
        // Makes an empty body without mass and does not add it to the world; `compoundDirty_`
        // makes flushTopology fill it through rebuildBody, which also sets its properties.
        Pose p = worldPose(rb->transform());
        // False leaves out the compound's own bounding tree, so its children are tested one after
        // the other.
        rb->compound_ = new btCompoundShape(false);
        btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, rb->compound_);
        rb->body_ = new btRigidBody(info);
        rb->body_->setUserIndex(KIND_BODY);
        rb->body_->setUserPointer(rb);
        // Remembered apart from `centerOfMass_`, which code can change before the body is rebuilt;
        // converting between body and object needs the offset actually in use.
        rb->builtCenterOfMass_ = rb->centerOfMass_;
        btTransform t = toBt(p.pos + p.rot * rb->centerOfMass_, p.rot);
        rb->body_->setWorldTransform(t);
        // Bullet derives the velocity of a kinematic object from the difference between this
        // transform and the current one, so both are set, lest a placement be read as a motion.
        rb->body_->setInterpolationWorldTransform(t);
        rb->body_->setLinearVelocity(toBt(rb->velocity_));
        rb->body_->setAngularVelocity(toBt(rb->angularVelocity_));
        // The pose last seen; beginStep compares the transform with it to notice that code moved
        // the object.
        rb->lastPos_ = rb->prevPos_ = p.pos;
        rb->lastRot_ = rb->prevRot_ = p.rot;
        rb->compoundDirty_ = true;
    }

    void destroyBody(RigidBody* rb) {
        if (!rb->body_) return;
        // Saved so that the getters go on answering and a body enabled again continues with the
        // same motion.
        rb->velocity_ = toNc(rb->body_->getLinearVelocity());
        rb->angularVelocity_ = toNc(rb->body_->getAngularVelocity());
        purgeObject(rb->body_);
        removeObject(rb->body_);
        // The body goes before the compound it refers to. The child shapes stay, since they belong
        // to the colliders.
        delete rb->body_;
        delete rb->compound_;
        rb->body_ = nullptr;
        rb->compound_ = nullptr;
    }

    float ccdRadius(const RigidBody* rb) const {
        // 0 turns the sweep off for a body without shapes.
        if (rb->compound_->getNumChildShapes() == 0) return 0;
        btVector3 mn, mx;
        rb->compound_->getAabb(btTransform::getIdentity(), mn, mx);
        // Largest sphere about the centre of mass inside the bounds.
        float d = std::min({-mn.x(), -mn.y(), -mn.z(), mx.x(), mx.y(), mx.z()});
        float smallest = std::min({mx.x() - mn.x(), mx.y() - mn.y(), mx.z() - mn.z()});
        // With the nearest side 0.5 m away the radius is 0.45. If the centre of mass lies at or
        // outside the bounds no such sphere exists, and a quarter of the smallest edge is used:
        // 0.25 for an edge of 1 m.
        return d > 0.02f ? 0.9f * d : 0.25f * smallest;
    }

    void applyProps(RigidBody* rb) {
        btRigidBody* b = rb->body_;
        // The static and kinematic bits are cleared first, as the body may have switched kind
        // since the last build.
        int flags = b->getCollisionFlags() &
                    ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
        if (rb->kinematic_) {
            // Zero mass makes Bullet mark the body as static; the flags are therefore written
            // after this call.
            b->setMassProps(0, btVector3(0, 0, 0));
            b->setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
            b->forceActivationState(DISABLE_DEACTIVATION);
        } else {
            float mass = std::max(rb->mass_, 1e-4f);
            btVector3 inertia(0, 0, 0);
            if (rb->inertiaSet_)
                inertia = toBt(rb->inertia_);
            else if (rb->compound_->getNumChildShapes() > 0)
                rb->compound_->calculateLocalInertia(mass, inertia);
            // Without shapes, or with vanishing ones, there is no inertia to compute, and a zero
            // would keep the body from turning. The stand-by value gives 10 kg moments of 1 each.
            if (inertia.length2() <= SIMD_EPSILON) inertia = btVector3(1, 1, 1) * (0.1f * mass);
            b->setMassProps(mass, inertia);
            b->setCollisionFlags(flags);
            // A body with wheels must not fall asleep, because its suspension and drive come from
            // simulateWheels in each sub-step.
            b->forceActivationState(rb->wheels_.empty() ? ACTIVE_TAG : DISABLE_DEACTIVATION);
            b->updateInertiaTensor();
        }
        // Without this flag, adding the body to the world would overwrite the gravity set next,
        // and with it the choice to have none.
        b->setFlags(b->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        b->setGravity(rb->useGravity_ ? toBt(gravity) : btVector3(0, 0, 0));
        // Bullet multiplies velocity by (1 - damping) to the power of the time step, so this form
        // gives a decay of exp(-drag * time) for any step length. A drag of 1 becomes 0.632, and
        // after one second 36.8 % of the speed is left.
        b->setDamping(1.0f - std::exp(-std::max(0.0f, rb->drag_)),
                      1.0f - std::exp(-std::max(0.0f, rb->angularDrag_)));
        // A factor of 0 on an axis cancels what impulses and forces would do along it.
        b->setLinearFactor(btVector3(rb->freezePosition_[0] ? 0 : 1, rb->freezePosition_[1] ? 0 : 1,
                                     rb->freezePosition_[2] ? 0 : 1));
        b->setAngularFactor(btVector3(rb->freezeRotation_[0] ? 0 : 1, rb->freezeRotation_[1] ? 0 : 1,
                                      rb->freezeRotation_[2] ? 0 : 1));
        // A body has a single friction and bounciness in Bullet, so its first solid collider
        // speaks for the whole body.
        const Collider* first = rb->solids_.empty() ? nullptr : rb->solids_.front();
        b->setFriction(first ? first->friction_ : 0.6f);
        b->setRestitution(first ? first->bounciness_ : 0.0f);
        b->setSleepingThresholds(0.05f, 0.05f);
        // Fast bodies are swept by our own pass (see sweepFastBodies).
        b->setCcdMotionThreshold(0);
        // Uses the bounds of the compound, so the children must already be in place.
        rb->ccdRadius_ = ccdRadius(rb);
    }

    // Rebuilds the body's compound from its colliders, keeping its place.
    void rebuildBody(RigidBody* rb) {
        btRigidBody* b = rb->body_;
        if (!b) return;
        // Taken out first, because Bullet's contacts and bounds still refer to the old shape.
        removeObject(b);
        // Read before the centre of mass changes, as it relies on the offset the body was built
        // with.
        Pose sim = simPose(rb);
        // Places within the body are measured between transforms, not against the simulated pose:
        // a body that moved since the last write-back would otherwise shift its colliders.
        Pose objectPose = worldPose(rb->transform());
        Quat inv = glm::conjugate(objectPose.rot);
        Vec3 com = rb->centerOfMass_;
        btCompoundShape* old = rb->compound_;
        rb->compound_ = new btCompoundShape(false);
        for (Collider* c : rb->solids_) {
            Pose cp = worldPose(c->transform());
            Vec3 rel = inv * (shapePosition(cp, c) - objectPose.pos);
            Quat relRot = inv * cp.rot;
            // The child's place is taken relative to the centre of mass, Bullet's origin. Child i
            // must stay the shape of `solids_[i]`: casts and contacts turn a child index into a
            // collider that way.
            rb->compound_->addChildShape(toBt(rel - com, relRot), c->shape_);
        }
        b->setCollisionShape(rb->compound_);
        // Only now does the body no longer use the old compound. Deleting it leaves the child
        // shapes alone.
        delete old;
        rb->builtCenterOfMass_ = com;
        // The reverse of simPose: an object at y = 2 with an offset of -0.5 puts the origin at y =
        // 1.5, so the object itself does not jump.
        btTransform t = toBt(sim.pos + sim.rot * com, sim.rot);
        b->setWorldTransform(t);
        b->setInterpolationWorldTransform(t);
        applyProps(rb);
        rb->layer_ = rb->gameObject()->layer();
        addObject(b, rb->layer_);
        rb->compoundDirty_ = false;
    }

    // ---- colliders --------------------------------------------------------

    void releaseShape(Collider* c) {
        // The shape goes before the arrays it may point into. The collider must be detached by
        // then.
        delete c->shape_;
        c->shape_ = nullptr;
        c->shapeData_.reset();
    }

    void detachCollider(Collider* c) {
        // Undoes attachCollider for each of its cases: an object of its own (static, moving or
        // trigger) is deleted, a solid part of a body is taken out of the compound. A collider
        // that is not attached passes through unchanged.
        removeStatic(c);
        if (c->moving_) std::erase(movingColliders, c);
        if (c->object_) {
            // The contact records and the broadphase must forget the object before it is deleted.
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

    void attachCollider(Collider* c, RigidBody* owner) {
        Pose p = worldPose(c->transform());
        c->layer_ = c->gameObject()->layer();
        c->body_ = owner;
        // A solid collider gets no Bullet object of its own. It is only listed here, and
        // flushTopology rebuilds the compound once all of the body's colliders are listed.
        if (owner && !c->isTrigger_) {
            owner->solids_.push_back(c);
            owner->compoundDirty_ = true;
            return;
        }
        // Zero mass makes the object static; the trigger case below changes that.
        auto* o = new btRigidBody(btRigidBody::btRigidBodyConstructionInfo(0, nullptr, c->shape_));
        o->setUserIndex(KIND_COLLIDER);
        o->setUserPointer(c);
        o->setFriction(c->friction_);
        o->setRestitution(c->bounciness_);
        int flags = o->getCollisionFlags();
        if (c->isTrigger_) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        // Asks Bullet to call adjustInternalEdges for contacts on this mesh.
        if (c->shape_->getShapeType() == TRIANGLE_MESH_SHAPE_PROXYTYPE)
            flags |= btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
        btTransform t;
        if (owner) {
            // A trigger riding a body: kinematic, placed from the body each sub-step.
            Pose bp = worldPose(owner->transform());
            Quat inv = glm::conjugate(bp.rot);
            // For a riding trigger the stored pose is the shape's place relative to the body, in
            // world units.
            c->posePos_ = inv * (shapePosition(p, c) - bp.pos);
            c->poseRot_ = inv * p.rot;
            flags = (flags & ~btCollisionObject::CF_STATIC_OBJECT) | btCollisionObject::CF_KINEMATIC_OBJECT;
            o->setCollisionFlags(flags);
            o->forceActivationState(DISABLE_DEACTIVATION);
            // The simulated pose, not the transform, so the trigger starts where the body really
            // is.
            Pose sim = simPose(owner);
            t = toBt(sim.pos + sim.rot * c->posePos_, sim.rot * c->poseRot_);
            owner->triggers_.push_back(c);
        } else {
            o->setCollisionFlags(flags);
            // For a static collider the stored pose is that of its object, not of the shape's
            // centre; beginStep compares it with the live one.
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

    // Turns a resting static collider into a kinematic object, which Bullet gives a velocity and
    // which can push bodies. It stays one until it is detached.
    void makeMoving(Collider* c) {
        btRigidBody* o = c->object_;
        // Out before the flags change and in again afterwards, since addObject chooses by the
        // flags between the broadphase alone and the full world.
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
    void rebalanceBroadphase() {
        ++collidesSinceGrowth;
        // Waits for two broadphase passes without additions. 200 new colliders cause one rebuild,
        // 10 cause none until later additions bring the count to 64.
        if (treeGrowth < REBALANCE_GROWTH || collidesSinceGrowth < 2) return;
        // Set 1 is Bullet's tree of resting proxies; set 0 holds the moving ones and changes all
        // the time.
        broadphase.m_sets[1].optimizeTopDown(REBALANCE_LEAVES);
        treeGrowth = 0;
    }

    // ---- taking in changes ------------------------------------------------

    void flushTopology() {
        // The order below matters: bodies exist before colliders and wheels attach to them, and
        // compounds are rebuilt last, once per body, however many of its parts changed.
        if (!topologyDirty) return;
        topologyDirty = false;
        for (RigidBody* rb : bodies)
            if (!rb->body_) createBody(rb);
        for (Collider* c : colliders) {
            RigidBody* owner = findOwner(c->gameObject());
            Pose p = worldPose(c->transform());
            // Triggers count as not on a body, because they keep a Bullet object of their own even
            // when they ride one.
            bool onBody = owner && !c->isTrigger_;
            bool rescaled = !nearlyEqual(p.scale, c->builtScale_);
            bool attached = c->object_ || c->body_;
            bool unchanged = !c->dirty_ && owner == c->body_ && !rescaled && c->builtOnBody_ == onBody;
            // A collider without a shape (bad mesh) waits for new data.
            if (unchanged && (attached || !c->shape_)) continue;
            // Detached before its shape is freed, as a compound or an object may still use it.
            detachCollider(c);
            // A mere change of owner keeps the shape. One built for static use is replaced when
            // the collider joins a body, because createShape may choose another kind, such as a
            // hull for a mesh.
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
            // A dirty wheel goes on even with the same owner, so that its place on the body is
            // measured again.
            if (owner == w->body_ && !w->dirty_) continue;
            if (w->body_) {
                std::erase(w->body_->wheels_, w);
                // The old body is rebuilt because having wheels decides whether it may sleep.
                w->body_->compoundDirty_ = true;
            }
            w->body_ = owner;
            // Cleared before the owner is checked, so a wheel without a body is reported once per
            // change and not at each flush.
            w->dirty_ = false;
            w->grounded_ = false;
            if (!owner) {
                Log::warning("WheelCollider on " + w->gameObject()->name() + " has no RigidBody above it");
                continue;
            }
            owner->wheels_.push_back(w);
            owner->compoundDirty_ = true;
            Pose bp = worldPose(owner->transform());
            Pose wp = worldPose(w->transform());
            Quat inv = glm::conjugate(bp.rot);
            // The mount relative to the body, in world units; wheelFrame applies it to the
            // simulated pose.
            w->relPos_ = inv * (wp.pos - bp.pos);
            w->relRot_ = inv * wp.rot;
        }
        for (RigidBody* rb : bodies)
            if (rb->compoundDirty_) rebuildBody(rb);
        wakeAll = true;
    }

    // Whatever changed may have left something resting on nothing.
    void wakeBodies() {
        // Kept apart from flushTopology: a query also flushes, and the flag then waits for the
        // next step.
        if (!wakeAll) return;
        wakeAll = false;
        for (RigidBody* rb : bodies)
            if (rb->body_ && !rb->kinematic_) rb->body_->activate();
    }

    // `cached` is the component's own record of its layer and is updated in place. With
    // `filtersDirty` the object goes in again even on the same layer, to pick up the new mask.
    void refreshLayer(btRigidBody* o, int& cached, int layer) {
        if (!filtersDirty && cached == layer) return;
        cached = layer;
        readdObject(o, layer);
    }

    // Before the sub-steps: layers, teleports, kinematic targets.
    void beginStep() {
        movers.clear();
        for (RigidBody* rb : bodies) {
            btRigidBody* b = rb->body_;
            if (!b) continue;
            refreshLayer(b, rb->layer_, rb->gameObject()->layer());
            Pose p = worldPose(rb->transform());
            if (rb->kinematic_) {
                // The pose of the last step and the present one are the two ends between which
                // placeKinematics moves the body.
                rb->prevPos_ = rb->lastPos_;
                rb->prevRot_ = rb->lastRot_;
                rb->lastPos_ = p.pos;
                rb->lastRot_ = p.rot;
            } else if (!nearlyEqual(p.pos, rb->lastPos_) || !nearlyEqual(p.rot, rb->lastRot_)) {
                // Code moved the object since the last step wrote it: put the body there.
                btTransform t = toBt(p.pos + p.rot * rb->builtCenterOfMass_, p.rot);
                b->setWorldTransform(t);
                b->setInterpolationWorldTransform(t);
                b->activate(true);
                rb->lastPos_ = p.pos;
                rb->lastRot_ = p.rot;
            }
            // Kept for the contact events: after the solver has run, the velocities of the impact
            // are gone.
            rb->stepVelocity_ = toNc(b->getLinearVelocity());
            rb->stepAngularVelocity_ = toNc(b->getAngularVelocity());
        }
        // Resting static colliders: only those whose placement changed get a
        // world pose; the ones code really moved start to move as kinematic objects.
        ++watchPass;
        // Done before the loop, so each entry has a collider and the count stays fixed while
        // makeMoving empties entries.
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
            // Changed masks make every entry go on, because each object has to be put in again.
            if (!filtersDirty && unchanged(e)) continue;
            Collider* c = e.collider;
            lookAgain(e);
            refreshLayer(c->object_, c->layer_, e.layer);
            Pose p = worldPose(e.object->transform());
            // The local values differed but the world pose does not, for instance after a change
            // of parent that kept the place. The collider stays at rest.
            if (nearlyEqual(p.pos, c->posePos_) && nearlyEqual(p.rot, c->poseRot_)) continue;
            makeMoving(c); // leaves the list; the entry stays until the next compaction
        }
        // Includes those that just began to move: their previous pose is the resting one, so the
        // first move is spread over the sub-steps too.
        for (Collider* c : movingColliders) {
            refreshLayer(c->object_, c->layer_, c->gameObject()->layer());
            Pose p = worldPose(c->transform());
            c->prevPos_ = c->posePos_;
            c->prevRot_ = c->poseRot_;
            c->posePos_ = p.pos;
            c->poseRot_ = p.rot;
            movers.push_back(c);
        }
        // Cleared last, since the loops above all read it.
        filtersDirty = false;
    }

    // `t` is the end of the sub-step as a share of the step: with four sub-steps 0.25, 0.5, 0.75
    // and 1. Moving in parts gives these objects a steady velocity instead of one jump.
    void placeKinematics(float t) {
        for (RigidBody* rb : bodies) {
            if (!rb->body_) continue;
            if (rb->kinematic_) {
                Vec3 pos = glm::mix(rb->prevPos_, rb->lastPos_, t);
                Quat rot = glm::slerp(rb->prevRot_, rb->lastRot_, t);
                rb->body_->setWorldTransform(toBt(pos + rot * rb->builtCenterOfMass_, rot));
            }
            if (rb->triggers_.empty()) continue;
            // Read after the body was placed, so its triggers go to the new pose. They follow
            // dynamic bodies in the same way.
            Pose sim = simPose(rb);
            for (Collider* c : rb->triggers_)
                c->object_->setWorldTransform(toBt(sim.pos + sim.rot * c->posePos_, sim.rot * c->poseRot_));
        }
        for (Collider* c : movers) {
            Pose p;
            p.pos = glm::mix(c->prevPos_, c->posePos_, t);
            p.rot = glm::slerp(c->prevRot_, c->poseRot_, t);
            // The centre has to be scaled as it was when the shape was built.
            p.scale = c->builtScale_;
            c->object_->setWorldTransform(toBt(shapePosition(p, c), p.rot));
        }
    }

    // Forces are applied again in each sub-step, because Bullet clears them after every
    // stepSimulation; impulses act once. 100 N on 10 kg over two sub-steps of 0.01 s add 0.1 m/s
    // twice, the same as one step of 0.02 s.
    void applyUserForces(bool firstSubStep, float h) {
        for (RigidBody* rb : bodies) {
            btRigidBody* b = rb->body_;
            if (!b || rb->kinematic_) continue;
            bool any = false;
            if (rb->force_ != Vec3(0.0f)) {
                b->applyCentralForce(toBt(rb->force_));
                any = true;
            }
            if (rb->torque_ != Vec3(0.0f)) {
                b->applyTorque(toBt(rb->torque_));
                any = true;
            }
            if (rb->angularAcceleration_ != Vec3(0.0f)) {
                // Setting the velocity bypasses the freeze factors, so they are multiplied in by
                // hand.
                b->setAngularVelocity(b->getAngularVelocity() +
                                      toBt(rb->angularAcceleration_ * h) * b->getAngularFactor());
                any = true;
            }
            if (firstSubStep) {
                if (rb->impulse_ != Vec3(0.0f)) {
                    b->applyCentralImpulse(toBt(rb->impulse_));
                    any = true;
                }
                if (rb->angularImpulse_ != Vec3(0.0f)) {
                    b->applyTorqueImpulse(toBt(rb->angularImpulse_));
                    any = true;
                }
                if (rb->angularVelocityChange_ != Vec3(0.0f)) {
                    b->setAngularVelocity(b->getAngularVelocity() +
                                          toBt(rb->angularVelocityChange_) * b->getAngularFactor());
                    any = true;
                }
            }
            // A sleeping body would not move. Bodies without any input are left asleep.
            if (any) b->activate();
        }
    }

    void clearUserForces() {
        for (RigidBody* rb : bodies) {
            // Kinematic bodies are cleared too, so forces given to them do not build up and break
            // loose when they become dynamic.
            rb->force_ = rb->torque_ = rb->impulse_ = rb->angularImpulse_ = Vec3(0.0f);
            rb->angularAcceleration_ = rb->angularVelocityChange_ = Vec3(0.0f);
        }
    }

    // ---- queries ----------------------------------------------------------
    //
    // Rays and sphere sweeps go through the broadphase and then test each
    // shape exactly: boxes and spheres analytically (Bullet's iterative casts
    // drift on large boxes such as ground slabs), meshes and the rest through
    // Bullet's own per-shape tests. A cast that starts inside a shape does not
    // hit it.

    struct CastHit {
        float fraction = 1.0f;
        btVector3 normal{0, 1, 0};
        const btCollisionObject* object = nullptr;
        Collider* collider = nullptr;
    };

    // Cuts the segment with the box's three pairs of planes, in the box's own space. A sphere
    // sweep becomes a ray by growing the box by the radius. With half size 1 and a path along x
    // from -5 to 5, it enters at fraction 0.4 and leaves at 0.6, and the normal is -x.
    static bool castBox(const btBoxShape* box, const btTransform& t, const btVector3& from,
                        const btVector3& to, float radius, float& fraction, btVector3& normal) {
        btTransform inv = t.inverse();
        btVector3 a = inv * from;
        btVector3 d = inv * to - a;
        btVector3 he = box->getHalfExtentsWithMargin() + btVector3(radius, radius, radius);
        float enter = -1.0f, leave = 1.0f;
        int axis = -1;
        float sign = 0;
        bool inside = true;
        for (int i = 0; i < 3; ++i) {
            if (a[i] < -he[i] || a[i] > he[i]) inside = false;
            // A path parallel to these planes cannot cross them: either it lies between them all
            // the way, or it misses the box.
            if (std::fabs(d[i]) < 1e-12f) {
                if (a[i] < -he[i] || a[i] > he[i]) return false;
                continue;
            }
            float t1 = (-he[i] - a[i]) / d[i];
            float t2 = (he[i] - a[i]) / d[i];
            // Moving in the positive direction the low face comes first, and its normal points to
            // the negative side; the swap below handles the other direction.
            float faceSign = -1.0f;
            if (t1 > t2) {
                std::swap(t1, t2);
                faceSign = 1.0f;
            }
            if (t1 > enter) {
                enter = t1;
                axis = i;
                sign = faceSign;
            }
            leave = std::min(leave, t2);
            // The path has left one pair of planes before entering another, so it passes the box
            // by.
            if (enter > leave) return false;
        }
        if (inside || axis < 0 || enter < 0 || enter > 1) return false;
        btVector3 n(0, 0, 0);
        n[axis] = sign;
        fraction = enter;
        normal = t.getBasis() * n;
        return true;
    }

    // Solves the quadratic for the first crossing. With radius 1 at the origin and a path from -5
    // to 5, dd = 100, b = -50 and c = 24, so disc = 100 and t = (50 - 10) / 100 = 0.4.
    static bool castSphere(const btVector3& center, float r, const btVector3& from, const btVector3& to,
                           float& fraction, btVector3& normal) {
        btVector3 d = to - from;
        btVector3 m = from - center;
        float dd = d.dot(d);
        float c = m.dot(m) - r * r;
        // Not positive means that the start is inside or on the sphere, or that there is no path.
        if (c <= 0 || dd <= 0) return false;
        float b = m.dot(d);
        float disc = b * b - dd * c;
        // With `b` at 0 or above the path does not approach the centre; a negative `disc` means
        // that it passes by.
        if (b >= 0 || disc < 0) return false;
        float t = (-b - std::sqrt(disc)) / dd;
        if (t < 0 || t > 1) return false;
        fraction = t;
        normal = (m + d * t).normalized();
        return true;
    }

    struct ClosestRay : btCollisionWorld::RayResultCallback {
        btVector3 normal{0, 1, 0};
        btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
            // The value returned tells Bullet how far it still has to search, so farther hits are
            // refused with the present limit.
            if (r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
            m_closestHitFraction = r.m_hitFraction;
            m_collisionObject = r.m_collisionObject;
            normal = normalInWorldSpace
                         ? r.m_hitNormalLocal
                         : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
            return r.m_hitFraction;
        }
    };

    struct ClosestSweep : btCollisionWorld::ClosestConvexResultCallback {
        btVector3 motion;
        ClosestSweep(const btVector3& from, const btVector3& to)
            : ClosestConvexResultCallback(from, to), motion(to - from) {}
        btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
            btVector3 n = normalInWorldSpace
                              ? r.m_hitNormalLocal
                              : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
            // Returning 1 leaves the limit open. Otherwise a surface that the sphere touches but
            // slides along or leaves would hide the one it is heading for.
            if (n.dot(motion) >= 0) return 1; // only surfaces moved into
            return ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
        }
    };

    // On a hit, gives the fraction of the way from `from` to `to` and a normal in world space; on
    // a miss the caller's values must not be used.
    static bool castShape(const btCollisionShape* shape, const btTransform& t, const btCollisionObject* o,
                          const btVector3& from, const btVector3& to, float radius, float& fraction,
                          btVector3& normal) {
        switch (shape->getShapeType()) {
        case BOX_SHAPE_PROXYTYPE:
            return castBox(static_cast<const btBoxShape*>(shape), t, from, to, radius, fraction, normal);
        case SPHERE_SHAPE_PROXYTYPE:
            // Sweeping a sphere against a sphere is the same as a ray against one with both radii
            // added.
            return castSphere(t.getOrigin(), static_cast<const btSphereShape*>(shape)->getRadius() + radius,
                              from, to, fraction, normal);
        default:
            break;
        }
        btTransform a(btQuaternion::getIdentity(), from), b(btQuaternion::getIdentity(), to);
        auto* obj = const_cast<btCollisionObject*>(o);
        if (radius <= 0) {
            ClosestRay cb;
            // Selects Bullet's GJK-based ray test for convex shapes.
            cb.m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
            btCollisionWorld::rayTestSingle(a, b, obj, shape, t, cb);
            if (!cb.hasHit()) return false;
            fraction = cb.m_closestHitFraction;
            normal = cb.normal.normalized();
            return true;
        }
        btSphereShape sphere(radius);
        ClosestSweep cb(from, to);
        btCollisionWorld::objectQuerySingle(&sphere, a, b, obj, shape, t, cb, 0);
        if (!cb.hasHit()) return false;
        fraction = cb.m_closestHitFraction;
        normal = cb.m_hitNormalWorld.normalized();
        return true;
    }

    // Which objects and colliders a cast may hit.
    struct CastFilter {
        uint32_t layerMask = PhysicsWorld::ALL_LAYERS; // by the collider's layer (rays)
        int proxyMask = -1;                            // by the object's filter group (sweeps)
        bool hitTriggers = false;
        const btCollisionObject* self = nullptr;
        btDispatcher* dispatcher = nullptr; // sweeps: only what the body collides with

        // Tests that concern the whole object. Layers are checked per collider instead, because
        // the colliders of one body can be on different layers.
        bool object(const btCollisionObject* o, const btBroadphaseProxy* proxy) const {
            if (o == self || o->getUserIndex() <= 0) return false;
            if (!hitTriggers && !o->hasContactResponse()) return false;
            if ((proxy->m_collisionFilterGroup & proxyMask) == 0) return false;
            if (self) {
                // Also leaves out the triggers riding the same body.
                RigidBody* mine = FilteringDispatcher::ownerBody(self);
                if (mine && FilteringDispatcher::ownerBody(o) == mine) return false;
                if (dispatcher && !dispatcher->needsCollision(self, o)) return false;
            }
            return true;
        }
        bool collider(const Collider* c) const { return (layerMask & (1u << c->gameObject()->layer())) != 0; }
    };

    struct BroadCast : btBroadphaseRayCallback {
        const CastFilter& filter;
        btVector3 from, to;
        float radius;
        CastHit best;

        BroadCast(const CastFilter& f, const btVector3& a, const btVector3& b, float r)
            : filter(f), from(a), to(b), radius(r) {
            btVector3 dir = (b - a).normalized();
            // What Bullet's ray-against-box test needs: inverse direction, its signs and the
            // length. A zero component gets a huge inverse instead of a division by zero.
            for (int i = 0; i < 3; ++i) {
                m_rayDirectionInverse[i] = dir[i] == 0 ? BT_LARGE_FLOAT : 1 / dir[i];
                m_signs[i] = m_rayDirectionInverse[i] < 0;
            }
            m_lambda_max = dir.dot(b - a);
        }

        void test(const btCollisionShape* shape, const btTransform& t, const btCollisionObject* o,
                  Collider* c) {
            float f = 1;
            btVector3 n;
            // Strictly smaller, so of equal hits the first one found wins, and a hit exactly at
            // the end of the path does not count.
            if (castShape(shape, t, o, from, to, radius, f, n) && f < best.fraction) best = {f, n, o, c};
        }

        bool process(const btBroadphaseProxy* proxy) override {
            auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            // Returning true lets the broadphase go on; the nearest hit is known only after all
            // candidates are tested.
            if (!filter.object(o, proxy)) return true;
            if (RigidBody* rb = asBody(o)) {
                const btCompoundShape* compound = rb->compound_;
                // Tests each child by itself to learn which collider was hit. The smaller count
                // protects the time when a collider is listed but the compound is not rebuilt yet.
                int n = std::min(compound->getNumChildShapes(), static_cast<int>(rb->solids_.size()));
                for (int i = 0; i < n; ++i)
                    if (filter.collider(rb->solids_[i]))
                        test(compound->getChildShape(i),
                             o->getWorldTransform() * compound->getChildTransform(i), o, rb->solids_[i]);
            } else if (Collider* c = asCollider(o)) {
                if (filter.collider(c)) test(c->shape_, o->getWorldTransform(), o, c);
            }
            return true;
        }
    };

    CastHit cast(const btVector3& from, const btVector3& to, float radius, const CastFilter& filter) {
        BroadCast cb(filter, from, to, radius);
        if ((to - from).length2() <= SIMD_EPSILON) return cb.best;
        btVector3 grow(radius, radius, radius);
        // The bounds in the broadphase are widened by the radius, or a sphere passing beside a box
        // would not reach the exact test.
        broadphase.rayTest(from, to, cb, -grow, grow);
        return cb.best;
    }

    // Proxies a cast with this filter may meet inside a box, in the order the
    // broadphase's own walk would meet them (sets in order, depth first, second
    // child first), so that casts among them find what full casts find.
    struct ProxyGatherer : btDbvt::ICollide {
        const CastFilter* filter = nullptr;
        std::vector<const btBroadphaseProxy*>* out = nullptr;
        void Process(const btDbvtNode* leaf) override {
            auto* proxy = static_cast<const btBroadphaseProxy*>(leaf->data);
            if (filter->object(static_cast<const btCollisionObject*>(proxy->m_clientObject), proxy))
                out->push_back(proxy);
        }
    };

    void gather(const btVector3& mn, const btVector3& mx, const CastFilter& filter,
                std::vector<const btBroadphaseProxy*>& out) {
        out.clear();
        ProxyGatherer g;
        g.filter = &filter;
        g.out = &out;
        const btDbvtVolume box = btDbvtVolume::FromMM(mn, mx);
        for (btDbvt& set : broadphase.m_sets)
            set.collideTV(set.m_root, box, g);
    }

    // `proxyMask` and `dispatcher` keep their defaults: a ray goes by the collider's layer, not by
    // collision filters.
    static CastFilter rayFilter(uint32_t mask, bool triggers, const btCollisionObject* ignore) {
        CastFilter filter;
        filter.layerMask = mask;
        filter.hitTriggers = triggers;
        filter.self = ignore;
        return filter;
    }

    // A ray through the whole broadphase, or only among gathered proxies
    // whose box contains it.
    bool castRay(const Vec3& origin, const Vec3& dir, float maxDistance, uint32_t mask, bool triggers,
                 const btCollisionObject* ignore, RayResult& out,
                 const std::vector<const btBroadphaseProxy*>* among = nullptr) {
        // `dir` must have unit length, because the hit fraction times `maxDistance` is taken as
        // the distance: 0.25 of 8 m is 2 m.
        CastFilter filter = rayFilter(mask, triggers, ignore);
        btVector3 from = toBt(origin), to = toBt(origin + dir * maxDistance);
        CastHit hit;
        if (!among) {
            hit = cast(from, to, 0, filter);
        } else if ((to - from).length2() > SIMD_EPSILON) {
            BroadCast cb(filter, from, to, 0);
            for (const btBroadphaseProxy* proxy : *among) {
                const btVector3 bounds[2] = {proxy->m_aabbMin, proxy->m_aabbMax};
                btScalar tmin = 1;
                // The same bounds test as in the broadphase walk, so a gathered proxy off the ray
                // costs no exact test.
                if (btRayAabb2(from, cb.m_rayDirectionInverse, cb.m_signs, bounds, tmin, 0, cb.m_lambda_max))
                    cb.process(proxy);
            }
            hit = cb.best;
        }
        if (!hit.object) return false;
        out.distance = hit.fraction * maxDistance;
        out.point = origin + dir * out.distance;
        out.normal = math::normalizeSafe(toNc(hit.normal));
        out.collider = hit.collider;
        out.object = hit.object;
        return true;
    }

    // ---- wheels -----------------------------------------------------------

    static void wheelFrame(const RigidBody* rb, const WheelCollider* w, Vec3& mount, Quat& rot) {
        // `mount` is the top of the suspension and `rot` the wheel's frame without steering. Using
        // the simulated pose keeps the wheels with the body between sub-steps, while the transform
        // still shows the last step.
        Pose bp = simPose(rb);
        rot = bp.rot * w->relRot_;
        mount = bp.pos + bp.rot * w->relPos_ + rot * w->center;
    }

    // Works in two stages: each wheel finds the ground and applies suspension, drive and brake,
    // then all of them settle sideways grip together. The wheels of a kinematic body are measured
    // in the same way but push nothing.
    void simulateWheels(RigidBody* rb, float h) {
        btRigidBody* b = rb->body_;
        if (!b || rb->wheels_.empty()) return;
        bool dynamic = !rb->kinematic_;
        btVector3 com = b->getCenterOfMassPosition();
        uint32_t mask = masks[std::clamp(rb->layer_, 0, 31)];
        wheelContacts.clear();
        // One broadphase walk for the box around all the wheels' rays; each
        // ray then looks only among what it found.
        btVector3 mn(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), mx = -mn;
        for (WheelCollider* w : rb->wheels_) {
            Vec3 mount;
            Quat rot;
            wheelFrame(rb, w, mount, rot);
            // Must use the same lower limits as the ray length below, or a ray could leave the
            // gathered box and miss ground.
            float reach = std::max(0.0f, w->suspensionDistance) + std::max(0.01f, w->radius);
            btVector3 a = toBt(mount), e = toBt(mount - rot * Vec3(0, reach, 0));
            mn.setMin(a);
            mn.setMin(e);
            mx.setMax(a);
            mx.setMax(e);
        }
        gather(mn, mx, rayFilter(mask, false, b), wheelProxies);
        for (WheelCollider* w : rb->wheels_) {
            float s = std::max(0.0f, w->suspensionDistance);
            float radius = std::max(0.01f, w->radius);
            Vec3 mount;
            Quat rot;
            wheelFrame(rb, w, mount, rot);
            Vec3 up = rot * Vec3(0, 1, 0);
            Quat steered = rot * math::angleAxis(w->steerAngle, Vec3(0, 1, 0));
            Vec3 forward0 = steered * Vec3(0, 0, 1);
            RayResult hit;
            // The ray runs from the mount down to the lowest point of the fully extended wheel.
            bool touching = castRay(mount, -up, s + radius, mask, false, b, hit, &wheelProxies);
            w->hit_ = WheelHit{};
            if (!touching) {
                w->grounded_ = false;
                w->extension_ = s;
                w->compression_ = 0;
                w->hit_.point = mount - up * (s + radius);
                w->hit_.normal = up;
                w->hit_.forwardDir = forward0;
                w->hit_.sidewaysDir = steered * Vec3(1, 0, 0);
                // A wheel in the air spins up under its motor and stops under its brake.
                float inertia = std::max(0.01f, 0.5f * std::max(0.1f, w->mass) * radius * radius);
                // The wheel is taken as a solid disc: 20 kg at 0.3 m give an inertia of 0.9, so 90
                // N m over 0.01 s add 1 rad/s.
                w->spin_ += w->motorTorque / inertia * h;
                float brake = std::max(0.0f, w->brakeTorque) / inertia * h;
                // A brake can bring the wheel to rest but not turn it backwards.
                w->spin_ = std::fabs(w->spin_) <= brake ? 0.0f : w->spin_ - std::copysign(brake, w->spin_);
                // Wrapped to one turn, since a large angle would lose float precision.
                w->spinAngle_ = std::fmod(w->spinAngle_ + w->spin_ * h, 2 * math::PI);
                continue;
            }
            // Negative when the ground is nearer than the wheel's radius, which means that the
            // suspension has no travel left.
            float ext = hit.distance - radius;
            btVector3 point = toBt(hit.point);
            Vec3 vRel = pointVelocity(b, point) - pointVelocity(hit.object, point);
            float extRate = glm::dot(vRel, up);
            // 0 puts the spring's rest point at full extension and 1 at full compression; with 0.2
            // m of travel, 0.5 gives 0.1 m.
            float target = s * (1.0f - math::clamp01(w->targetPosition));
            // With a spring of 30000, a target of 0.2 and an extension of 0.15, the spring gives
            // 1500 N; closing at 0.5 m/s, a damper of 2000 adds 1000 N.
            float force = w->spring * (target - std::max(ext, 0.0f)) - w->damper * extRate;
            // A suspension can push the car up but not pull it to the ground.
            force = std::max(0.0f, force);
            btVector3 appPoint = toBt(hit.point + up * w->forceAppPointDistance);
            btVector3 r = appPoint - com;
            btVector3 upBt = toBt(up);
            float impulse = force * h;
            if (ext < 0 && dynamic) {
                // Bottomed out: stop the approach like a hard contact and push out.
                float m = effectiveMass(b, r, upBt);
                // Just enough to cancel the remaining approach speed at this point.
                if (extRate < 0) impulse += -extRate * m;
                // Takes back a fifth of the overlap per sub-step: 0.01 m at h = 0.01 gives 0.2
                // m/s. Removing all of it at once would throw the car up.
                impulse += m * (-ext) * 0.2f / h;
            }
            const btRigidBody* groundBody = btRigidBody::upcast(hit.object);
            // Static and kinematic ground takes no reaction.
            auto* groundDynamic = groundBody && !groundBody->isStaticOrKinematicObject()
                                      ? const_cast<btRigidBody*>(groundBody)
                                      : nullptr;
            if (dynamic) {
                b->applyImpulse(upBt * impulse, r);
                if (groundDynamic)
                    groundDynamic->applyImpulse(-upBt * impulse,
                                                point - groundDynamic->getCenterOfMassPosition());
            }
            // Includes the bottoming-out part, so a hard landing also raises the grip limits
            // below.
            float load = impulse / h;

            Vec3 n = hit.normal;
            // The tyre pushes along the surface, so the part of its heading that points into the
            // ground is removed.
            Vec3 fwd = math::normalizeSafe(forward0 - n * glm::dot(forward0, n));
            // If the wheel points straight along the normal nothing is left, and the plain heading
            // is used.
            if (glm::length(fwd) < 0.5f) fwd = forward0;
            Vec3 side = glm::cross(n, fwd);
            btVector3 fwdBt = toBt(fwd), sideBt = toBt(side);
            // Measured after the suspension impulse, which may have turned the body.
            Vec3 v = pointVelocity(b, appPoint) - pointVelocity(hit.object, appPoint);
            float vLong = glm::dot(v, fwd);
            float vLat = glm::dot(v, side);

            // Drive and brake along the tyre, limited by grip.
            float muLong = std::max(0.0f, w->forwardFriction.grip * w->forwardFriction.stiffness);
            float muLat = std::max(0.0f, w->sidewaysFriction.grip * w->sidewaysFriction.stiffness);
            float longLimit = muLong * load * h;
            float mLong = effectiveMass(b, r, fwdBt);
            float drive = w->motorTorque / radius * h;
            // The most impulse brake and rolling resistance can give in this sub-step; rolling
            // resistance grows with the load.
            float brakeCap =
                (std::max(0.0f, w->brakeTorque) / radius + std::max(0.0f, w->rollingResistance) * load) * h;
            float vAfter = vLong + (mLong > 0 ? drive / mLong : 0.0f);
            // The brake works against the speed left after the drive and at most stops it. With no
            // drive, mLong = 300 and a cap of 50, a speed of 10 gives -50, but a speed of 0.1
            // gives -30, which is exactly enough.
            float wanted = drive + std::clamp(-vAfter * mLong, -brakeCap, brakeCap);
            float longImpulse = std::clamp(wanted, -longLimit, longLimit);
            if (dynamic && longImpulse != 0) {
                b->applyImpulse(fwdBt * longImpulse, r);
                if (groundDynamic)
                    groundDynamic->applyImpulse(-fwdBt * longImpulse,
                                                appPoint - groundDynamic->getCenterOfMassPosition());
            }
            // Grip along and across the tyre are independent: a car under full
            // drive keeps its sideways grip, as players expect of a racer.
            float latLimit = muLat * load * h;

            w->grounded_ = true;
            w->extension_ = std::clamp(ext, 0.0f, s);
            // Without travel the wheel counts as fully compressed, which also avoids dividing by
            // zero.
            w->compression_ = s > 0 ? 1.0f - w->extension_ / s : 1.0f;
            // On the ground the wheel turns with the road speed, so lost grip shows in the slip
            // values and not in the spin.
            w->spin_ = vLong / radius;
            w->spinAngle_ = std::fmod(w->spinAngle_ + w->spin_ * h, 2 * math::PI);
            WheelHit& wh = w->hit_;
            wh.point = hit.point;
            wh.normal = n;
            wh.forwardDir = fwd;
            wh.sidewaysDir = side;
            wh.force = load;
            // The share of the wanted impulse that grip refused, signed by its direction: 300 of
            // 400 gives 0.25.
            wh.forwardSlip = wanted != 0 ? (std::fabs(wanted) - std::fabs(longImpulse)) / std::fabs(wanted) *
                                               (wanted > 0 ? 1.0f : -1.0f)
                                         : 0.0f;
            wh.sidewaysSlip = vLat;
            wh.collider = hit.collider;
            if (dynamic)
                wheelContacts.push_back(
                    {w, r, sideBt, hit.object, appPoint, effectiveMass(b, r, sideBt), latLimit, 0});
        }
        // Sideways grip: a few sequential passes so the wheels share the work.
        for (int pass = 0; pass < 3; ++pass) {
            for (WheelContact& wc : wheelContacts) {
                // Measured again in each pass, because the other wheels' impulses have changed the
                // body's motion since.
                Vec3 v = pointVelocity(b, wc.groundPoint) - pointVelocity(wc.ground, wc.groundPoint);
                float vLat = glm::dot(v, toNc(wc.side));
                // The total is clamped, not the single change, so a later pass can take back part
                // of an earlier one. With a limit of 100, an effective mass of 300 and 0.2 m/s of
                // slide, the first pass gives -60.
                float acc = std::clamp(wc.accLat - vLat * wc.mLat, -wc.latLimit, wc.latLimit);
                float delta = acc - wc.accLat;
                wc.accLat = acc;
                if (delta == 0) continue;
                b->applyImpulse(wc.side * delta, wc.r);
                const btRigidBody* g = btRigidBody::upcast(wc.ground);
                if (g && !g->isStaticOrKinematicObject())
                    const_cast<btRigidBody*>(g)->applyImpulse(-wc.side * delta,
                                                              wc.groundPoint - g->getCenterOfMassPosition());
            }
        }
    }

    // ---- fast bodies ------------------------------------------------------

    // A body that would move further than its own size in this sub-step is
    // swept as a sphere; if the sweep meets a surface, the part of its
    // velocity that goes into the surface is cut to what reaches it, so the
    // contact solver catches it next instead of the body passing through.
    void sweepFastBodies(float h) {
        for (RigidBody* rb : bodies) {
            btRigidBody* b = rb->body_;
            if (!b || rb->kinematic_ || rb->ccdRadius_ <= 0 || !b->isActive()) continue;
            btVector3 v = b->getLinearVelocity();
            // Includes the fall that gravity adds in this sub-step.
            btVector3 motion = v * h + b->getGravity() * (h * h);
            // With a radius of 0.45 the sweep starts at 0.225 m per sub-step, which is 22.5 m/s at
            // h = 0.01; slower bodies are left to the normal contacts.
            if (motion.length() < 0.5f * rb->ccdRadius_) continue;
            CastFilter filter;
            filter.self = b;
            // Lets the sweep stop only at what the body would really collide with.
            filter.dispatcher = &dispatcher;
            filter.proxyMask = b->getBroadphaseProxy()->m_collisionFilterMask;
            btVector3 from = b->getCenterOfMassPosition();
            CastHit hit = cast(from, from + motion, rb->ccdRadius_, filter);
            if (!hit.object) continue;
            btVector3 n = hit.normal.normalized();
            // How far the motion goes into the surface.
            float approach = -motion.dot(n);
            if (approach <= 0) continue;
            // A hit at a quarter of the way with 0.4 m of approach leaves 0.1 m, or 10 m/s at h =
            // 0.01.
            float allowed = hit.fraction * approach / h;
            float vn = -v.dot(n);
            // Removes only the excess into the surface; speed along it is kept, so a car glancing
            // off a wall goes on.
            if (vn > allowed) b->setLinearVelocity(v + n * (vn - allowed));
        }
    }

    // ---- contacts ---------------------------------------------------------

    static Collider* resolve(const btCollisionObject* o, int childIndex) {
        // A static collider or trigger is its own answer. For a body the index is the compound
        // child, which matches `solids_`; an index outside the list falls back to the first
        // collider.
        if (Collider* c = asCollider(o)) return c;
        RigidBody* rb = asBody(o);
        if (!rb || rb->solids_.empty()) return nullptr;
        if (childIndex >= 0 && childIndex < static_cast<int>(rb->solids_.size()))
            return rb->solids_[childIndex];
        return rb->solids_.front();
    }

    // Several manifolds between two objects share one record. The reference is good until the next
    // new pair, because `cur` may then move in memory.
    PairRec& pairFor(const btCollisionObject* a, const btCollisionObject* b, bool trigger) {
        auto key = std::make_pair(static_cast<const void*>(a), static_cast<const void*>(b));
        auto it = curIndex.find(key);
        if (it != curIndex.end()) return cur[it->second];
        curIndex.emplace(key, cur.size());
        PairRec& pr = cur.emplace_back();
        pr.a = a;
        pr.b = b;
        pr.trigger = trigger;
        return pr;
    }

    // Runs after each sub-step, since a contact can come and go within one step and should still
    // be reported.
    void collectContacts(int substep) {
        int count = dispatcher.getNumManifolds();
        for (int i = 0; i < count; ++i) {
            btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            int points = m->getNumContacts();
            if (points == 0) continue;
            const btCollisionObject* o0 = m->getBody0();
            const btCollisionObject* o1 = m->getBody1();
            if (o0->getUserIndex() <= 0 || o1->getUserIndex() <= 0) continue;
            bool trigger = !o0->hasContactResponse() || !o1->hasContactResponse();
            // A trigger needs a real overlap, while solid shapes already count as touching within
            // a small gap.
            float threshold = trigger ? 0.0f : CONTACT_DISTANCE;
            // Bullet's order of the two objects can differ between manifolds; ordering by
            // registration gives each pair the same key in every step.
            bool swap = rank(o1) < rank(o0);
            PairRec* pr = nullptr;
            for (int j = 0; j < points; ++j) {
                const btManifoldPoint& pt = m->getContactPoint(j);
                if (pt.getDistance() > threshold) continue;
                Collider* c0 = resolve(o0, pt.m_index0);
                Collider* c1 = resolve(o1, pt.m_index1);
                if (!c0 || !c1) continue;
                // Created at the first point that counts, so a manifold whose points are all too
                // far apart leaves no record.
                if (!pr) {
                    pr = swap ? &pairFor(o1, o0, trigger) : &pairFor(o0, o1, trigger);
                    if (pr->substep != substep) {
                        pr->points.clear();
                        pr->substep = substep;
                    }
                }
                // Bullet's normal points from body 1 to body 0.
                Vec3 normal = toNc(pt.m_normalWorldOnB);
                Vec3 point = 0.5f * (toNc(pt.getPositionWorldOnA()) + toNc(pt.getPositionWorldOnB()));
                ContactPoint cp;
                cp.point = point;
                cp.separation = pt.getDistance();
                if (!swap) {
                    cp.normal = normal;
                    cp.thisCollider = c0;
                    cp.otherCollider = c1;
                } else {
                    // Seen from the other side, the normal turns round and the colliders change
                    // places.
                    cp.normal = -normal;
                    cp.thisCollider = c1;
                    cp.otherCollider = c0;
                }
                addUnique(pr->collidersA, cp.thisCollider);
                addUnique(pr->collidersB, cp.otherCollider);
                // Adds up over points and sub-steps; this is the push along the normals, without
                // friction.
                pr->impulseOnA += cp.normal * pt.getAppliedImpulse();
                pr->points.push_back(cp);
            }
        }
    }

    // ---- events -----------------------------------------------------------

    static Vec3 sideVelocity(const btCollisionObject* o, const Vec3& p) {
        if (RigidBody* rb = asBody(o)) {
            if (!rb->body_) return Vec3(0.0f);
            Vec3 com = toNc(rb->body_->getCenterOfMassPosition());
            // The velocity before the step at this point; the current one already contains the
            // solver's answer to the impact.
            return rb->stepVelocity_ + glm::cross(rb->stepAngularVelocity_, p - com);
        }
        return pointVelocity(o, toBt(p));
    }

    // The objects of the touching colliders and the object of the body they belong to, each once,
    // even when they are the same object.
    static void recipients(const btCollisionObject* o, const std::vector<Collider*>& cols,
                           std::vector<GameObject*>& out) {
        out.clear();
        for (Collider* c : cols)
            addUnique(out, c->gameObject());
        if (RigidBody* rb = FilteringDispatcher::ownerBody(o)) addUnique(out, rb->gameObject());
    }

    template <class F> static void deliver(const std::vector<GameObject*>& objects, F&& fn) {
        for (GameObject* o : objects) {
            if (!o->activeInHierarchy()) continue;
            // Index loop: a callback may add components.
            for (size_t i = 0; i < o->components().size(); ++i) {
                Component* c = o->components()[i].get();
                if (c->isActiveAndEnabled()) fn(c);
                // A callback may switch its own object off; the remaining components then hear
                // nothing more.
                if (!o->activeInHierarchy()) break;
            }
        }
    }

    // Must run before rotatePairs, as it needs this step's pairs and the last ones side by side. A
    // pair whose old record is dead counts as new and enters again. Triggers get no stay events.
    void buildEvents() {
        events.clear();
        for (PairRec& pr : cur) {
            if (pr.dead) continue;
            auto it = prevIndex.find(
                std::make_pair(static_cast<const void*>(pr.a), static_cast<const void*>(pr.b)));
            bool was = it != prevIndex.end() && !prev[it->second].dead;
            if (!was)
                events.push_back({Event::ENTER, &pr});
            else if (!pr.trigger)
                events.push_back({Event::STAY, &pr});
        }
        for (PairRec& pr : prev) {
            if (pr.dead) continue;
            auto key = std::make_pair(static_cast<const void*>(pr.a), static_cast<const void*>(pr.b));
            auto it = curIndex.find(key);
            // A live pair of the last step that is missing or dead now has ended.
            if (it == curIndex.end() || cur[it->second].dead) events.push_back({Event::EXIT, &pr});
        }
    }

    void deliverEvents() {
        std::vector<GameObject*> toA, toB;
        for (const Event& ev : events) {
            PairRec& pr = *ev.pair;
            // Checked at delivery as well, because a callback for an earlier event may have
            // removed one of the colliders.
            if (pr.dead || pr.collidersA.empty() || pr.collidersB.empty()) continue;
            recipients(pr.a, pr.collidersA, toA);
            recipients(pr.b, pr.collidersB, toB);
            // The collider at the first contact point is named; a record without points falls back
            // to the first collider that touched.
            Collider* firstA = pr.points.empty() ? pr.collidersA.front() : pr.points.front().thisCollider;
            Collider* firstB = pr.points.empty() ? pr.collidersB.front() : pr.points.front().otherCollider;
            if (pr.trigger) {
                if (ev.type == Event::ENTER) {
                    deliver(toA, [firstB](Component* c) { c->onTriggerEnter(*firstB); });
                    deliver(toB, [firstA](Component* c) { c->onTriggerEnter(*firstA); });
                } else if (ev.type == Event::EXIT) {
                    deliver(toA, [firstB](Component* c) { c->onTriggerExit(*firstB); });
                    deliver(toB, [firstA](Component* c) { c->onTriggerExit(*firstA); });
                }
                continue;
            }
            Collision forA, forB;
            forA.collider = firstB;
            forA.gameObject = firstB->gameObject();
            forA.rigidbody = FilteringDispatcher::ownerBody(pr.b);
            forB.collider = firstA;
            forB.gameObject = firstA->gameObject();
            forB.rigidbody = FilteringDispatcher::ownerBody(pr.a);
            // On exit there is no contact left, so velocity, impulse and points keep their zero
            // values.
            if (ev.type != Event::EXIT) {
                Vec3 p = pr.points.empty() ? Vec3(0.0f) : pr.points.front().point;
                // The other side minus this one, so side B gets the same value negated.
                forA.relativeVelocity = sideVelocity(pr.b, p) - sideVelocity(pr.a, p);
                forB.relativeVelocity = -forA.relativeVelocity;
                forA.impulse = pr.impulseOnA;
                forB.impulse = -pr.impulseOnA;
                forA.contacts = pr.points;
                forB.contacts.reserve(pr.points.size());
                for (const ContactPoint& cp : pr.points)
                    forB.contacts.push_back(
                        {cp.point, -cp.normal, cp.separation, cp.otherCollider, cp.thisCollider});
            }
            switch (ev.type) {
            case Event::ENTER:
                deliver(toA, [&forA](Component* c) { c->onCollisionEnter(forA); });
                deliver(toB, [&forB](Component* c) { c->onCollisionEnter(forB); });
                break;
            case Event::STAY:
                deliver(toA, [&forA](Component* c) { c->onCollisionStay(forA); });
                deliver(toB, [&forB](Component* c) { c->onCollisionStay(forB); });
                break;
            case Event::EXIT:
                deliver(toA, [&forA](Component* c) { c->onCollisionExit(forA); });
                deliver(toB, [&forB](Component* c) { c->onCollisionExit(forB); });
                break;
            }
        }
        events.clear();
    }

    void compactPairs() {
        std::erase_if(prev, [](const PairRec& p) { return p.dead; });
        // Erasing shifted the positions, so the index is built anew.
        prevIndex.clear();
        for (size_t i = 0; i < prev.size(); ++i)
            prevIndex.emplace(
                std::make_pair(static_cast<const void*>(prev[i].a), static_cast<const void*>(prev[i].b)), i);
    }

    void rotatePairs() {
        // Swapping keeps the memory of both sides for the next step. This must wait until the
        // events are delivered, as they point into these vectors.
        prev.swap(cur);
        prevIndex.swap(curIndex);
        cur.clear();
        curIndex.clear();
        if (std::any_of(prev.begin(), prev.end(), [](const PairRec& p) { return p.dead; })) compactPairs();
    }

    void writeBack() {
        for (RigidBody* rb : bodies) {
            btRigidBody* b = rb->body_;
            // A sleeping body has not moved, and a kinematic one takes its pose from the
            // transform.
            if (!b || rb->kinematic_ || !b->isActive()) continue;
            Pose sim = simPose(rb);
            Transform& t = rb->transform();
            t.setPosition(sim.pos);
            t.setRotation(sim.rot);
            // Read back through the parents instead of storing `sim`: the way to local values and
            // back rounds a little, and the next beginStep would take that difference for a move
            // made by code.
            Pose back = worldPose(t);
            rb->lastPos_ = back.pos;
            rb->lastRot_ = back.rot;
        }
        for (Collider* c : movers) {
            c->prevPos_ = c->posePos_;
            c->prevRot_ = c->poseRot_;
        }
    }
};

} // namespace nc::physics

namespace nc {

using physics::toBt;
using physics::toNc;
using physics::WorldImpl;

PhysicsWorld::PhysicsWorld(Engine* engine) : engine_(engine), impl_(std::make_unique<WorldImpl>()) {}

// Walks copies of the lists, because each removal erases from the original.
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
    // The negated form also refuses NaN.
    if (!(dt > 0)) return;
    WorldImpl& w = *impl_;
    w.flushTopology();
    w.wakeBodies();
    w.beginStep();
    float h = dt / static_cast<float>(subSteps_);
    for (int k = 0; k < subSteps_; ++k) {
        // Kinematic objects go first, so that the wheels meet the ground where it will be; the
        // sweep goes last before Bullet, so that it sees the velocities from forces and wheels.
        w.placeKinematics(static_cast<float>(k + 1) / static_cast<float>(subSteps_));
        w.applyUserForces(k == 0, h);
        for (RigidBody* rb : w.bodies)
            w.simulateWheels(rb, h);
        w.sweepFastBodies(h);
        // With 0 as the maximum of sub-steps Bullet makes one step of exactly `h`, without its own
        // time keeping or interpolation.
        w.world.stepSimulation(h, 0, h);
        w.rebalanceBroadphase();
        w.collectContacts(k);
    }
    // Written back before the events, so callbacks see the new transforms. Forces are cleared
    // before them as well, so those added in a callback last until the next step.
    w.writeBack();
    w.clearUserForces();
    ++stepCount_;
    w.buildEvents();
    w.deliverEvents();
    w.rotatePairs();
}

void PhysicsWorld::sceneUnloaded(Scene&) {
    // The scene's objects took their bodies out as they went; forget their contacts.
    impl_->compactPairs();
    impl_->movers.clear();
    // The watches refer to transforms of the scene; entries that remain get new ones at the next
    // step.
    impl_->forgetWatches();
}

Vec3 PhysicsWorld::gravity() const {
    return impl_->gravity;
}

void PhysicsWorld::setGravity(const Vec3& gravity) {
    impl_->gravity = gravity;
    impl_->world.setGravity(toBt(gravity));
    // Bodies ignore the world's gravity by flag, so each is given the new one. Waking them lets
    // resting bodies react.
    for (RigidBody* rb : impl_->bodies) {
        if (!rb->body_) continue;
        rb->body_->setGravity(rb->useGravity() ? toBt(gravity) : btVector3(0, 0, 0));
        rb->body_->activate();
    }
}

void PhysicsWorld::setSubSteps(int count) {
    if (count < 1 || count > 8) {
        Log::warning("PhysicsWorld: sub-steps must be 1..8, got " + std::to_string(count));
        // Out of range is corrected, not refused: 0 becomes 1 and 12 becomes 8.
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
    // For layers 2 and 5 this changes bit 5 of masks[2] and bit 2 of masks[5], because the filter
    // needs both sides to agree.
    uint32_t* m = impl_->masks;
    if (ignore) {
        m[a] &= ~(1u << b);
        m[b] &= ~(1u << a);
    } else {
        m[a] |= 1u << b;
        m[b] |= 1u << a;
    }
    // Proxies keep the old masks until the next step puts them in again.
    impl_->filtersDirty = true;
}

bool PhysicsWorld::getIgnoreLayerCollision(int a, int b) const {
    // Layers out of range are reported as not ignored.
    if (a < 0 || a > 31 || b < 0 || b > 31) return false;
    return (impl_->masks[a] & (1u << b)) == 0;
}

uint32_t PhysicsWorld::layerCollisionMask(int layer) const {
    return layer >= 0 && layer < 32 ? impl_->masks[layer] : 0;
}

// On a miss or bad input `hit` is left as it was.
bool PhysicsWorld::raycast(const Vec3& origin, const Vec3& direction, float maxDistance, RaycastHit& hit,
                           uint32_t layerMask, QueryTriggers triggers) {
    Vec3 dir = math::normalizeSafe(direction);
    // A direction that cannot be normalised, such as a zero vector, fails the length test.
    if (glm::length(dir) < 0.5f || !(maxDistance > 0)) return false;
    if (!std::isfinite(origin.x) || !std::isfinite(origin.y) || !std::isfinite(origin.z)) return false;
    // Lets the ray find colliders enabled since the last step. Objects that were merely moved are
    // still met where the last step put them.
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

void PhysicsWorld::syncTransforms() {
    // Takes in added, removed and changed components at once; with nothing marked it does nothing,
    // and plain moves wait for the next step.
    impl_->flushTopology();
}

int PhysicsWorld::bodyCount() const {
    return static_cast<int>(impl_->bodies.size());
}
int PhysicsWorld::colliderCount() const {
    return static_cast<int>(impl_->colliders.size());
}

// Only registers the collider; its owner and shape are settled in flushTopology, when the whole
// hierarchy may be in place.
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
    // Detached before the shape is freed. This happens at once rather than at the next flush,
    // because the collider may be in the middle of its destruction.
    impl_->detachCollider(c);
    impl_->releaseShape(c);
    // A body may have been resting on it.
    impl_->wakeAll = true;
    // A wheel keeps its last hit until the next step, and getGroundHit would hand out a pointer to
    // a collider that is gone.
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

// The Bullet body is made at the next flush; until then the component answers from its stored
// values.
void PhysicsWorld::addBody(RigidBody* rb) {
    if (rb->world_) return;
    rb->world_ = this;
    rb->registration_ = impl_->nextRegistration++;
    rb->compoundDirty_ = true;
    impl_->bodies.push_back(rb);
    impl_->topologyDirty = true;
}

void PhysicsWorld::removeBody(RigidBody* rb) {
    if (rb->world_ != this) return;
    WorldImpl& w = *impl_;
    // The colliders outlive the body: their shapes stay, and the dirty mark makes the next flush
    // attach them to a body further up or make them static.
    for (Collider* c : rb->solids_) {
        w.scrubCollider(c);
        c->body_ = nullptr;
        c->dirty_ = true;
    }
    rb->solids_.clear();
    // Walks a copy, since detachCollider erases from the original list.
    for (Collider* c : std::vector<Collider*>(rb->triggers_)) {
        w.detachCollider(c);
        c->dirty_ = true;
    }
    rb->triggers_.clear();
    // The wheels stay registered, and the next flush looks for another body for them.
    for (WheelCollider* wh : rb->wheels_) {
        wh->body_ = nullptr;
        wh->dirty_ = true;
        wh->grounded_ = false;
    }
    rb->wheels_.clear();
    // After the lists are cleared; it keeps the velocities in the component.
    w.destroyBody(rb);
    std::erase(w.bodies, rb);
    rb->world_ = nullptr;
    w.topologyDirty = true;
}

void PhysicsWorld::bodyChanged(RigidBody* rb) {
    rb->compoundDirty_ = true;
    impl_->topologyDirty = true;
}

void PhysicsWorld::bodyCollidersChanged(RigidBody* rb) {
    // The dirty mark makes flushTopology attach each part again, which is where its place on the
    // body is measured.
    for (Collider* c : rb->solids_)
        c->dirty_ = true;
    for (Collider* c : rb->triggers_)
        c->dirty_ = true;
    for (WheelCollider* w : rb->wheels_)
        w->dirty_ = true;
    rb->compoundDirty_ = true;
    impl_->topologyDirty = true;
}

// The wheel adds no Bullet object; flushTopology finds its body, and simulateWheels does the rest
// by rays.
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
    if (w->body_) {
        std::erase(w->body_->wheels_, w);
        // The body is rebuilt, so that after losing its last wheel it may sleep again.
        w->body_->compoundDirty_ = true;
        impl_->topologyDirty = true;
    }
    w->body_ = nullptr;
    w->grounded_ = false;
    w->spin_ = 0;
    std::erase(impl_->wheels, w);
    w->world_ = nullptr;
}

} // namespace nc
