#pragma once

// The state behind PhysicsWorld, private to this folder. Each part of the
// step lives in a file of its own and works on this one struct:
//   PhysicsWorld.cpp     the public world and its step, which calls the stages in order
//   WorldObjects.cpp     bodies and colliders taken into Bullet, kinematic targets, forces, write-back
//   StaticColliders.cpp  the check of thousands of resting static colliders, broadphase upkeep
//   PhysicsQueries.cpp   rays and sphere sweeps, and the sweep of fast bodies
//   WheelSimulation.cpp  suspension and tyres (the car's handling)
//   ContactEvents.cpp    contact pairs and the trigger and collision events they raise

#include "engine/core/GameObject.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

namespace nc::physics {

enum Kind { KIND_BODY = 1, KIND_COLLIDER = 2 };

inline RigidBody* asBody(const btCollisionObject* o) {
    return o->getUserIndex() == KIND_BODY ? static_cast<RigidBody*>(o->getUserPointer()) : nullptr;
}

inline Collider* asCollider(const btCollisionObject* o) {
    return o->getUserIndex() == KIND_COLLIDER ? static_cast<Collider*>(o->getUserPointer()) : nullptr;
}

inline bool nearlyEqual(const Vec3& a, const Vec3& b) {
    Vec3 d = glm::abs(a - b);
    float tol = 1e-6f * (1.0f + std::max({std::fabs(a.x), std::fabs(a.y), std::fabs(a.z)}));
    return d.x <= tol && d.y <= tol && d.z <= tol;
}

inline bool nearlyEqual(const Quat& a, const Quat& b) {
    constexpr float tol = 1e-7f;
    return std::fabs(a.x - b.x) <= tol && std::fabs(a.y - b.y) <= tol && std::fabs(a.z - b.z) <= tol &&
           std::fabs(a.w - b.w) <= tol;
}

template <class T> void addUnique(std::vector<T*>& v, T* p) {
    if (std::find(v.begin(), v.end(), p) == v.end()) v.push_back(p);
}

// Mass the body shows to an impulse along `dir` at offset `r` from its centre of mass.
inline float effectiveMass(const btRigidBody* b, const btVector3& r, const btVector3& dir) {
    btVector3 rxd = r.cross(dir);
    btScalar k = b->getInvMass() + (b->getInvInertiaTensorWorld() * rxd).dot(rxd);
    return k > SIMD_EPSILON ? 1.0f / k : 0.0f;
}

inline Vec3 pointVelocity(const btCollisionObject* o, const btVector3& p) {
    const btRigidBody* b = btRigidBody::upcast(o);
    if (!b) return Vec3(0.0f);
    return toNc(b->getVelocityInLocalPoint(p - b->getCenterOfMassPosition()));
}

// Pairs of Bullet objects in contact during one step, seen from side A (the
// object registered first).
struct PairRec {
    const btCollisionObject* a = nullptr;
    const btCollisionObject* b = nullptr;
    bool trigger = false;
    bool dead = false;
    int substep = -1;
    std::vector<Collider*> collidersA;
    std::vector<Collider*> collidersB;
    std::vector<ContactPoint> points;
    Vec3 impulseOnA{0.0f};
};

struct PairKeyHash {
    size_t operator()(const std::pair<const void*, const void*>& k) const {
        return std::hash<const void*>()(k.first) * 1000003u ^ std::hash<const void*>()(k.second);
    }
};
using PairIndex = std::unordered_map<std::pair<const void*, const void*>, size_t, PairKeyHash>;

// Leaves out pairs that could never matter: solid contacts need a dynamic
// body, triggers need a body on either side, and a body never meets itself.
class FilteringDispatcher : public btCollisionDispatcher {
public:
    using btCollisionDispatcher::btCollisionDispatcher;

    static RigidBody* ownerBody(const btCollisionObject* o) {
        if (RigidBody* rb = asBody(o)) return rb;
        if (Collider* c = asCollider(o)) return c->attachedRigidbody();
        return nullptr;
    }
    static bool isDynamicBody(const btCollisionObject* o) {
        RigidBody* rb = asBody(o);
        return rb && !rb->isKinematic();
    }

    bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override {
        if (!btCollisionDispatcher::needsCollision(a, b)) return false;
        RigidBody* ra = ownerBody(a);
        RigidBody* rb = ownerBody(b);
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
    uint32_t parentVersion = 0;
    uint32_t version = 0;
    uint64_t pass = 0;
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

    // A grounded wheel's sideways contact, solved after all wheels have
    // pushed (see solveSideGrip).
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
        PairRec* pair;
    };

    // What a cast found: the nearest surface along it.
    struct CastHit {
        float fraction = 1.0f;
        btVector3 normal{0, 1, 0};
        const btCollisionObject* object = nullptr;
        Collider* collider = nullptr;
    };

    // Which objects and colliders a cast may hit.
    struct CastFilter {
        uint32_t layerMask = PhysicsWorld::ALL_LAYERS; // by the collider's layer (rays)
        int proxyMask = -1;                            // by the object's filter group (sweeps)
        bool hitTriggers = false;
        const btCollisionObject* self = nullptr;
        btDispatcher* dispatcher = nullptr; // sweeps: only what the body collides with

        bool object(const btCollisionObject* o, const btBroadphaseProxy* proxy) const;
        bool collider(const Collider* c) const { return (layerMask & (1u << c->gameObject()->layer())) != 0; }
    };

    struct BroadCast;
    struct ProxyGatherer;

    btDefaultCollisionConfiguration config;
    FilteringDispatcher dispatcher{&config};
    BodyPairFilter pairFilter;
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};

    Vec3 gravity{0.0f, -9.81f, 0.0f};
    uint32_t masks[32];
    bool filtersDirty = false;
    bool topologyDirty = false;
    bool wakeAll = false;
    int nextRegistration = 1;
    // Static proxies added since the broadphase tree was last rebalanced, and
    // broadphase passes since the last one came (after two, Bullet has moved
    // them all into its tree of resting proxies).
    int treeGrowth = 0;
    int collidesSinceGrowth = 0;

    std::vector<RigidBody*> bodies;
    std::vector<Collider*> colliders;
    std::vector<WheelCollider*> wheels;
    std::vector<Collider*> movers;
    std::vector<WheelContact> wheelContacts;
    std::vector<const btBroadphaseProxy*> wheelProxies;

    // Watches by transform. A watch is only read through a live transform
    // (a collider's own, or the parent of one being checked), so watches of
    // destroyed transforms lie idle until the scene goes.
    std::unordered_map<const Transform*, std::unique_ptr<TransformWatch>> watches;
    uint64_t watchPass = 0;
    std::vector<StaticEntry> statics;
    size_t deadStatics = 0;
    std::vector<Collider*> movingColliders; // static colliders that code moves

    std::vector<PairRec> cur, prev;
    PairIndex curIndex, prevIndex;
    std::vector<Event> events;

    WorldImpl();

    static Pose simPose(const RigidBody* rb) {
        if (!rb->body_) return worldPose(rb->transform());
        const btTransform& t = rb->body_->getWorldTransform();
        Pose p;
        p.rot = toNc(t.getRotation());
        p.pos = toNc(t.getOrigin()) - p.rot * rb->builtCenterOfMass_;
        return p;
    }

    static Vec3 shapePosition(const Pose& object, const Collider* c) {
        return object.pos + object.rot * (object.scale * c->center_);
    }

    // ---- objects (WorldObjects.cpp) ------------------------------------------

    static bool broadphaseOnly(const btRigidBody* o);
    void addObject(btRigidBody* o, int layer);
    void removeObject(btRigidBody* o);
    void readdObject(btRigidBody* o, int layer);
    void refreshLayer(btRigidBody* o, int& cached, int layer);
    RigidBody* findOwner(GameObject* o) const;

    void createBody(RigidBody* rb);
    void destroyBody(RigidBody* rb);
    float ccdRadius(const RigidBody* rb) const;
    void applyProps(RigidBody* rb);
    void rebuildBody(RigidBody* rb);

    void releaseShape(Collider* c);
    void detachCollider(Collider* c);
    void attachCollider(Collider* c, RigidBody* owner);
    bool unhookWheel(WheelCollider* w);

    void flushTopology();
    void wakeBodies();
    void beginStep();
    void beginBodies();
    void beginMovers();
    void placeKinematics(float t);
    void applyUserForces(bool firstSubStep, float h);
    void clearUserForces();
    void writeBack();

    // ---- resting static colliders (StaticColliders.cpp) ----------------------

    TransformWatch* watchOf(const Transform* t);
    bool takeParent(const Transform& t, const Transform*& parent, TransformWatch*& parentWatch);
    uint32_t version(TransformWatch* w);
    bool unchanged(const StaticEntry& e);
    void lookAgain(StaticEntry& e);
    void addStatic(Collider* c);
    void removeStatic(Collider* c);
    void compactStatics();
    void forgetWatches();
    void makeMoving(Collider* c);
    void checkStatics();
    void rebalanceBroadphase();

    // ---- queries (PhysicsQueries.cpp) ----------------------------------------

    CastHit cast(const btVector3& from, const btVector3& to, float radius, const CastFilter& filter);
    void gather(const btVector3& mn, const btVector3& mx, const CastFilter& filter,
                std::vector<const btBroadphaseProxy*>& out);
    static CastFilter rayFilter(uint32_t mask, bool triggers, const btCollisionObject* ignore);
    bool castRay(const Vec3& origin, const Vec3& dir, float maxDistance, uint32_t mask, bool triggers,
                 const btCollisionObject* ignore, RayResult& out,
                 const std::vector<const btBroadphaseProxy*>* among = nullptr);
    void sweepFastBodies(float h);

    // ---- wheels and tyres (WheelSimulation.cpp) ------------------------------

    static void wheelFrame(const RigidBody* rb, const WheelCollider* w, Vec3& mount, Quat& rot);
    static void spinInAir(WheelCollider* w, float radius, float h);
    void simulateWheels(RigidBody* rb, float h);
    void gatherUnderWheels(const RigidBody* rb, uint32_t mask);
    void solveSideGrip(btRigidBody* b);

    // ---- contacts and events (ContactEvents.cpp) -----------------------------

    static int rank(const btCollisionObject* o);
    static Collider* resolve(const btCollisionObject* o, int childIndex);
    static Vec3 sideVelocity(const btCollisionObject* o, const Vec3& p);
    void purgeObject(const btCollisionObject* o);
    void scrubCollider(Collider* c);
    PairRec& pairFor(const btCollisionObject* a, const btCollisionObject* b, bool trigger);
    void collectContacts(int substep);
    void buildEvents();
    void deliverEvents();
    void compactPairs();
    void rotatePairs();
};

} // namespace nc::physics
