// Rays and sphere sweeps go through the broadphase and then test each
// shape exactly: boxes and spheres analytically (Bullet's iterative casts
// drift on large boxes such as ground slabs), meshes and the rest through
// Bullet's own per-shape tests. A cast that starts inside a shape does not
// hit it. The sweep of fast bodies, which keeps them from passing through
// thin walls, is built on the same casts.

#include "engine/physics/PhysicsWorldImpl.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <LinearMath/btAabbUtil2.h>

namespace nc::physics {

namespace {

bool castBox(const btBoxShape* box, const btTransform& t, const btVector3& from, const btVector3& to,
             float radius, float& fraction, btVector3& normal) {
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
        // A segment parallel to this pair of faces would divide by nearly zero. It is either
        // outside the slab for its whole length, which is a miss, or the axis sets no limit.
        if (std::fabs(d[i]) < 1e-12f) {
            if (a[i] < -he[i] || a[i] > he[i]) return false;
            continue;
        }
        float t1 = (-he[i] - a[i]) / d[i];
        float t2 = (he[i] - a[i]) / d[i];
        float faceSign = -1.0f;
        // Moving towards negative, the far face comes first, so the times swap and the entry
        // normal turns to the positive side.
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
        if (enter > leave) return false;
    }
    // A start inside the box, or exactly on a face, is a miss, as is a box that lies behind the
    // start.
    if (inside || axis < 0 || enter < 0 || enter > 1) return false;
    btVector3 n(0, 0, 0);
    n[axis] = sign;
    fraction = enter;
    // The fraction needs no conversion, since a rigid transform keeps proportions along the
    // segment; only the normal has to be turned back to world space.
    normal = t.getBasis() * n;
    return true;
}

// Solves |m + d*t| = r for the smaller root, with b as half the usual linear term. For r = 1 at
// the origin and x from -5 to 5: dd = 100, c = 24, b = -50, disc = 100, so t = (50 - 10) / 100 =
// 0.4 and the normal is -x.
bool castSphere(const btVector3& center, float r, const btVector3& from, const btVector3& to, float& fraction,
                btVector3& normal) {
    btVector3 d = to - from;
    btVector3 m = from - center;
    float dd = d.dot(d);
    float c = m.dot(m) - r * r;
    // c <= 0 means the start is in or on the sphere; dd <= 0 is a segment without length, which
    // would divide by zero below.
    if (c <= 0 || dd <= 0) return false;
    float b = m.dot(d);
    float disc = b * b - dd * c;
    // With b >= 0 the segment does not approach the centre, and a negative disc means its line
    // passes the sphere by.
    if (b >= 0 || disc < 0) return false;
    float t = (-b - std::sqrt(disc)) / dd;
    if (t < 0 || t > 1) return false;
    fraction = t;
    normal = (m + d * t).normalized();
    return true;
}

// Keeps the nearest hit of a shape that may report several, such as a mesh, and brings its normal
// to world space. The returned fraction is Bullet's new limit for the rest of the search.
struct ClosestRay : btCollisionWorld::RayResultCallback {
    btVector3 normal{0, 1, 0};
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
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
        // Returns before the base class records anything, so a surface the sphere slides along or
        // leaves cannot hide one it is really heading for.
        if (n.dot(motion) >= 0) return 1; // only surfaces moved into
        return ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
    }
};

// Writes fraction and normal only on a hit; the normal is a world-space unit vector. The shape may
// be one child of a compound, so its placement comes in t and is not read from o.
bool castShape(const btCollisionShape* shape, const btTransform& t, const btCollisionObject* o,
               const btVector3& from, const btVector3& to, float radius, float& fraction, btVector3& normal) {
    switch (shape->getShapeType()) {
    case BOX_SHAPE_PROXYTYPE:
        return castBox(static_cast<const btBoxShape*>(shape), t, from, to, radius, fraction, normal);
    case SPHERE_SHAPE_PROXYTYPE:
        // Sweeping a sphere against a sphere equals a ray against one with both radii added, such
        // as 0.5 and 0.3 giving 0.8.
        return castSphere(t.getOrigin(), static_cast<const btSphereShape*>(shape)->getRadius() + radius, from,
                          to, fraction, normal);
    default:
        break;
    }
    btTransform a(btQuaternion::getIdentity(), from), b(btQuaternion::getIdentity(), to);
    auto* obj = const_cast<btCollisionObject*>(o);
    if (radius <= 0) {
        ClosestRay cb;
        // Makes Bullet cast at convex shapes with its GJK caster instead of the default
        // sub-simplex one.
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

} // namespace

// The cheap test per Bullet object, made before any shape is touched. Objects without a Kind tag
// are skipped because their user pointer could not be read as a body or collider.
bool WorldImpl::CastFilter::object(const btCollisionObject* o, const btBroadphaseProxy* proxy) const {
    if (o == self || o->getUserIndex() <= 0) return false;
    if (!hitTriggers && !o->hasContactResponse()) return false;
    if ((proxy->m_collisionFilterGroup & proxyMask) == 0) return false;
    // A cast made for an object must not hit other parts of the same body. With a dispatcher set,
    // it also skips whatever the contact solver would not collide it with, so a sweep never stops
    // at something the body may pass through.
    if (self) {
        RigidBody* mine = FilteringDispatcher::ownerBody(self);
        if (mine && FilteringDispatcher::ownerBody(o) == mine) return false;
        if (dispatcher && !dispatcher->needsCollision(self, o)) return false;
    }
    return true;
}

struct WorldImpl::BroadCast : btBroadphaseRayCallback {
    const CastFilter& filter;
    btVector3 from, to;
    float radius;
    CastHit best;

    BroadCast(const CastFilter& f, const btVector3& a, const btVector3& b, float r)
        : filter(f), from(a), to(b), radius(r) {
        btVector3 dir = (b - a).normalized();
        for (int i = 0; i < 3; ++i) {
            // Bullet's box test multiplies by these inverses, so a zero component gets a huge
            // number in place of a division by zero.
            m_rayDirectionInverse[i] = dir[i] == 0 ? BT_LARGE_FLOAT : 1 / dir[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0;
        }
        // dir has unit length, so this is the length of the segment and keeps the tree walk from
        // going beyond its end.
        m_lambda_max = dir.dot(b - a);
    }

    // The comparison is strict: of two equal hits the first one met wins, which is why the order
    // of proxies matters, and a hit exactly at the end of the segment (fraction 1) does not count.
    void test(const btCollisionShape* shape, const btTransform& t, const btCollisionObject* o, Collider* c) {
        float f = 1;
        btVector3 n;
        if (castShape(shape, t, o, from, to, radius, f, n) && f < best.fraction) best = {f, n, o, c};
    }

    bool process(const btBroadphaseProxy* proxy) override {
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (!filter.object(o, proxy)) return true;
        if (RigidBody* rb = asBody(o)) {
            const btCompoundShape* compound = rb->compound_;
            // Child i of the compound is taken as the shape of solids_[i]. Stopping at the shorter
            // list keeps both indexes in range should their lengths differ.
            int n = std::min(compound->getNumChildShapes(), static_cast<int>(rb->solids_.size()));
            for (int i = 0; i < n; ++i)
                if (filter.collider(rb->solids_[i]))
                    test(compound->getChildShape(i), o->getWorldTransform() * compound->getChildTransform(i),
                         o, rb->solids_[i]);
        } else if (Collider* c = asCollider(o)) {
            if (filter.collider(c)) test(c->shape_, o->getWorldTransform(), o, c);
        }
        return true;
    }
};

WorldImpl::CastHit WorldImpl::cast(const btVector3& from, const btVector3& to, float radius,
                                   const CastFilter& filter) {
    BroadCast cb(filter, from, to, radius);
    if ((to - from).length2() <= SIMD_EPSILON) return cb.best;
    btVector3 grow(radius, radius, radius);
    // The tree walk must widen its boxes by the radius too, or it would skip objects that the
    // sphere touches but its centre line misses.
    broadphase.rayTest(from, to, cb, -grow, grow);
    return cb.best;
}

// Proxies a cast with this filter may meet inside a box, in the order the
// broadphase's own walk would meet them (sets in order, depth first, second
// child first), so that casts among them find what full casts find.
struct WorldImpl::ProxyGatherer : btDbvt::ICollide {
    const CastFilter* filter = nullptr;
    std::vector<const btBroadphaseProxy*>* out = nullptr;
    void Process(const btDbvtNode* leaf) override {
        auto* proxy = static_cast<const btBroadphaseProxy*>(leaf->data);
        if (filter->object(static_cast<const btCollisionObject*>(proxy->m_clientObject), proxy))
            out->push_back(proxy);
    }
};

void WorldImpl::gather(const btVector3& mn, const btVector3& mx, const CastFilter& filter,
                       std::vector<const btBroadphaseProxy*>& out) {
    out.clear();
    ProxyGatherer g;
    g.filter = &filter;
    g.out = &out;
    const btDbvtVolume box = btDbvtVolume::FromMM(mn, mx);
    // Bullet keeps moving and resting proxies in separate trees, so both are searched.
    for (btDbvt& set : broadphase.m_sets)
        set.collideTV(set.m_root, box, g);
}

// Rays choose by collider layer, so proxyMask stays at -1 (every group) and no dispatcher is set.
WorldImpl::CastFilter WorldImpl::rayFilter(uint32_t mask, bool triggers, const btCollisionObject* ignore) {
    CastFilter filter;
    filter.layerMask = mask;
    filter.hitTriggers = triggers;
    filter.self = ignore;
    return filter;
}

// A ray through the whole broadphase, or only among gathered proxies
// whose box contains it.
bool WorldImpl::castRay(const Vec3& origin, const Vec3& dir, float maxDistance, uint32_t mask, bool triggers,
                        const btCollisionObject* ignore, RayResult& out,
                        const std::vector<const btBroadphaseProxy*>* among) {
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
            // The same box test the broadphase walk applies, so gathered proxies get no looser
            // treatment than in a full cast.
            if (btRayAabb2(from, cb.m_rayDirectionInverse, cb.m_signs, bounds, tmin, 0, cb.m_lambda_max))
                cb.process(proxy);
        }
        hit = cb.best;
    }
    if (!hit.object) return false;
    // This is a true distance only if dir has unit length: fraction 0.4 of maxDistance 10 gives 4.
    // On a miss, out is left as it was.
    out.distance = hit.fraction * maxDistance;
    out.point = origin + dir * out.distance;
    out.normal = math::normalizeSafe(toNc(hit.normal));
    out.collider = hit.collider;
    out.object = hit.object;
    return true;
}

// ---- fast bodies ------------------------------------------------------------

// A body that would move further than its own size in this sub-step is
// swept as a sphere; if the sweep meets a surface, the part of its
// velocity that goes into the surface is cut to what reaches it, so the
// contact solver catches it next instead of the body passing through.
void WorldImpl::sweepFastBodies(float h) {
    for (RigidBody* rb : bodies) {
        btRigidBody* b = rb->body_;
        if (!b || rb->kinematic_ || rb->ccdRadius_ <= 0 || !b->isActive()) continue;
        btVector3 v = b->getLinearVelocity();
        // Predicts the coming move the way the integrator makes it, with gravity added to the
        // velocity before the position advances; hence h squared.
        btVector3 motion = v * h + b->getGravity() * (h * h);
        // The threshold is half the sweep radius: with radius 0.3 and h = 0.01, moves under 0.15,
        // or speeds below about 15 units per second, are not swept.
        if (motion.length() < 0.5f * rb->ccdRadius_) continue;
        CastFilter filter;
        filter.self = b;
        filter.dispatcher = &dispatcher;
        filter.proxyMask = b->getBroadphaseProxy()->m_collisionFilterMask;
        btVector3 from = b->getCenterOfMassPosition();
        CastHit hit = cast(from, from + motion, rb->ccdRadius_, filter);
        if (!hit.object) continue;
        btVector3 n = hit.normal.normalized();
        float approach = -motion.dot(n);
        if (approach <= 0) continue;
        // The highest speed into the surface that just reaches it in this sub-step. At 50 units
        // per second straight at a wall with h = 0.01, approach is 0.5 (leaving gravity out); a
        // hit at fraction 0.4 allows 0.2, or 20 per second, so 30 is taken off. Motion along the
        // surface is kept.
        float allowed = hit.fraction * approach / h;
        float vn = -v.dot(n);
        if (vn > allowed) b->setLinearVelocity(v + n * (vn - allowed));
    }
}

} // namespace nc::physics
