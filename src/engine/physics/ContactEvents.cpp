// Contacts and the events they raise. After each sub-step the solver's
// manifolds are gathered into pairs of objects (seen from the one registered
// first); after the step, pairs new since the last step raise Enter, pairs
// that stayed Stay (not for triggers), and pairs gone Exit, delivered to
// every active component of the objects on each side.

#include "engine/physics/PhysicsWorldImpl.h"

namespace nc::physics {

namespace {

// Points further apart than this are not touching yet.
constexpr float CONTACT_DISTANCE = 0.01f;

// Gathers the objects to notify on one side. Each appears once, however many of its colliders
// touch, and the body's own object is added even when the contact was on a child's collider.
void recipients(const btCollisionObject* o, const std::vector<Collider*>& cols,
                std::vector<GameObject*>& out) {
    out.clear();
    for (Collider* c : cols)
        addUnique(out, c->gameObject());
    if (RigidBody* rb = FilteringDispatcher::ownerBody(o)) addUnique(out, rb->gameObject());
}

// Activity is checked again after each callback, because a callback may deactivate the object, and
// its remaining components must then hear nothing more.
template <class F> void deliver(const std::vector<GameObject*>& objects, F&& fn) {
    for (GameObject* o : objects) {
        if (!o->activeInHierarchy()) continue;
        // Index loop: a callback may add components.
        for (size_t i = 0; i < o->components().size(); ++i) {
            Component* c = o->components()[i].get();
            if (c->isActiveAndEnabled()) fn(c);
            if (!o->activeInHierarchy()) break;
        }
    }
}

} // namespace

// ---- pairs ------------------------------------------------------------------

int WorldImpl::rank(const btCollisionObject* o) {
    // Registration number used to order the two sides of a pair; 0 if the object is neither a body
    // nor a collider.
    if (RigidBody* rb = asBody(o)) return rb->registration_;
    if (Collider* c = asCollider(o)) return c->registration_;
    return 0;
}

// Marks records dead instead of erasing them: queued events point at the records and the index
// maps hold their positions, so removal waits for compactPairs or the clearing of the list.
void WorldImpl::purgeObject(const btCollisionObject* o) {
    for (auto* list : {&cur, &prev})
        for (PairRec& pr : *list)
            if (pr.a == o || pr.b == o) pr.dead = true;
}

// Takes one collider out of the recorded pairs. A pair lives on while both sides still have a
// collider: a body touching the ground with two colliders keeps its pair when one goes, but loses
// that one's points.
void WorldImpl::scrubCollider(Collider* c) {
    for (auto* list : {&cur, &prev}) {
        for (PairRec& pr : *list) {
            if (pr.dead) continue;
            std::erase(pr.collidersA, c);
            std::erase(pr.collidersB, c);
            std::erase_if(pr.points,
                          [c](const ContactPoint& p) { return p.thisCollider == c || p.otherCollider == c; });
            if (pr.collidersA.empty() || pr.collidersB.empty()) pr.dead = true;
        }
    }
}

// ---- contacts ---------------------------------------------------------------

Collider* WorldImpl::resolve(const btCollisionObject* o, int childIndex) {
    // A collider with its own collision object is the answer itself. For a body, the child index
    // is a position in solids_, and an index out of range, such as -1, falls back to the first
    // solid.
    if (Collider* c = asCollider(o)) return c;
    RigidBody* rb = asBody(o);
    if (!rb || rb->solids_.empty()) return nullptr;
    if (childIndex >= 0 && childIndex < static_cast<int>(rb->solids_.size())) return rb->solids_[childIndex];
    return rb->solids_.front();
}

// Finds or creates this step's record. The key is ordered, so (a, b) and (b, a) would be two
// pairs; callers must settle the order first. The trigger flag is set only on creation.
PairRec& WorldImpl::pairFor(const btCollisionObject* a, const btCollisionObject* b, bool trigger) {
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

// Adds one sub-step's contacts to the current pairs. Points are those of the last sub-step in
// which the pair touched, while impulses and collider lists build up over the step: impulses of 3
// and 5 in two sub-steps give 8.
void WorldImpl::collectContacts(int substep) {
    int count = dispatcher.getNumManifolds();
    for (int i = 0; i < count; ++i) {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        int points = m->getNumContacts();
        if (points == 0) continue;
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        if (o0->getUserIndex() <= 0 || o1->getUserIndex() <= 0) continue;
        // One side without contact response is enough to make the pair a trigger. Triggers need a
        // real touch or overlap, so a gap of 0.005 counts between solids but not for a trigger.
        bool trigger = !o0->hasContactResponse() || !o1->hasContactResponse();
        float threshold = trigger ? 0.0f : CONTACT_DISTANCE;
        // Bullet may list the two bodies in either order. Putting the earlier registered one first
        // gives the same key each step; otherwise a lasting contact could look like an Exit and a
        // new Enter.
        bool swap = rank(o1) < rank(o0);
        PairRec* pr = nullptr;
        for (int j = 0; j < points; ++j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            if (pt.getDistance() > threshold) continue;
            Collider* c0 = resolve(o0, pt.m_index0);
            Collider* c1 = resolve(o1, pt.m_index1);
            if (!c0 || !c1) continue;
            // The pair is made only at the first point that counts, so a manifold whose points are
            // all too far apart raises no event.
            if (!pr) {
                pr = swap ? &pairFor(o1, o0, trigger) : &pairFor(o0, o1, trigger);
                // Clears the points of an earlier sub-step once. A second manifold of the same
                // pair in this sub-step finds the number equal and appends.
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
                // The sides were exchanged, so the normal is turned round to keep pointing toward
                // thisCollider.
                cp.normal = -normal;
                cp.thisCollider = c1;
                cp.otherCollider = c0;
            }
            addUnique(pr->collidersA, cp.thisCollider);
            addUnique(pr->collidersB, cp.otherCollider);
            // Sums the impulse along the normals only; friction is not part of it.
            pr->impulseOnA += cp.normal * pt.getAppliedImpulse();
            pr->points.push_back(cp);
        }
    }
}

// ---- events -----------------------------------------------------------------

Vec3 WorldImpl::sideVelocity(const btCollisionObject* o, const Vec3& p) {
    // Uses the velocities saved for the step, since the solver has already changed the live ones
    // by the time events are built. The spin adds w x r: turning at (0, 2, 0), a point 1 m along x
    // adds (0, 0, -2).
    if (RigidBody* rb = asBody(o)) {
        if (!rb->body_) return Vec3(0.0f);
        Vec3 com = toNc(rb->body_->getCenterOfMassPosition());
        return rb->stepVelocity_ + glm::cross(rb->stepAngularVelocity_, p - com);
    }
    return pointVelocity(o, toBt(p));
}

// Compares this step's pairs with the last step's, so it must run before rotatePairs. The events
// hold pointers into cur and prev, and neither list may grow or shrink until they are delivered.
void WorldImpl::buildEvents() {
    events.clear();
    for (PairRec& pr : cur) {
        if (pr.dead) continue;
        auto it =
            prevIndex.find(std::make_pair(static_cast<const void*>(pr.a), static_cast<const void*>(pr.b)));
        // A dead record counts as no contact, so a pair that was purged and touches again raises
        // Enter, not Stay.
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
        // A pair also counts as gone when its current record is dead.
        if (it == curIndex.end() || cur[it->second].dead) events.push_back({Event::EXIT, &pr});
    }
}

void WorldImpl::deliverEvents() {
    std::vector<GameObject*> toA, toB;
    for (const Event& ev : events) {
        PairRec& pr = *ev.pair;
        // Checked again at delivery, because a callback of an earlier event may have removed an
        // object or collider of this pair.
        if (pr.dead || pr.collidersA.empty() || pr.collidersB.empty()) continue;
        recipients(pr.a, pr.collidersA, toA);
        recipients(pr.b, pr.collidersB, toB);
        // Prefers the collider of the first contact point; the points can be empty after
        // scrubCollider, and the list then supplies one.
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
        // On Exit the contacts stay empty and the velocity and impulse zero.
        if (ev.type != Event::EXIT) {
            Vec3 p = pr.points.empty() ? Vec3(0.0f) : pr.points.front().point;
            // The other side's velocity minus this side's: if A moves at 10 along x into a resting
            // B, A receives -10 and B receives +10.
            forA.relativeVelocity = sideVelocity(pr.b, p) - sideVelocity(pr.a, p);
            forB.relativeVelocity = -forA.relativeVelocity;
            forA.impulse = pr.impulseOnA;
            forB.impulse = -pr.impulseOnA;
            forA.contacts = pr.points;
            forB.contacts.reserve(pr.points.size());
            // Mirrors each point for side B: the normal is reversed and the colliders change
            // places, so both sides see themselves as thisCollider.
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
    // The pointers held here would dangle once rotatePairs clears or compacts the lists.
    events.clear();
}

// Erasing shifts the later records, so the index is rebuilt from scratch: with record 1 of 0, 1, 2
// dead, record 2 moves to position 1.
void WorldImpl::compactPairs() {
    std::erase_if(prev, [](const PairRec& p) { return p.dead; });
    prevIndex.clear();
    for (size_t i = 0; i < prev.size(); ++i)
        prevIndex.emplace(
            std::make_pair(static_cast<const void*>(prev[i].a), static_cast<const void*>(prev[i].b)), i);
}

// Makes this step's pairs the last step's. Lists and indexes are swapped together so that
// positions stay valid, and it must follow delivery because events point into both lists.
void WorldImpl::rotatePairs() {
    prev.swap(cur);
    prevIndex.swap(curIndex);
    cur.clear();
    curIndex.clear();
    if (std::any_of(prev.begin(), prev.end(), [](const PairRec& p) { return p.dead; })) compactPairs();
}

} // namespace nc::physics
