/*
 * Keeps an agent's tuning values and destination, and answers queries by reading the agent's slot
 * in Navigation's Detour crowd. Setters check and store a value without passing it to the crowd
 * themselves. Enabling registers the agent with Navigation, which maintains nav_ and crowdIndex_;
 * while the agent has no slot, queries return fixed answers and a new destination is still
 * remembered.
 */
#include "engine/nav/NavMeshAgent.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/nav/Navigation.h"

#include <DetourCrowd.h>

#include <cmath>

namespace nc {

namespace {

bool finite(const Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Accepts a finite value at or above the minimum; anything else is logged and ignored.
bool accept(const NavMeshAgent& agent, const char* what, float value, float minimum, bool inclusive = true) {
    // Finiteness is tested separately because infinity would pass the minimum. With a minimum of
    // 0, a value of 0 is kept for speed but refused for radius and height, which ask for an
    // exclusive bound.
    bool ok = std::isfinite(value) && (inclusive ? value >= minimum : value > minimum);
    if (!ok)
        Log::warning("NavMeshAgent on \"" + agent.name() + "\": " + what + " " + std::to_string(value) +
                     " ignored");
    return ok;
}

} // namespace

NavMeshAgent::~NavMeshAgent() {
    // Navigation lists agents by raw pointer, so a registered one must leave before its memory
    // goes.
    if (nav_) nav_->removeAgent(this);
}

void NavMeshAgent::setSpeed(float v) {
    if (accept(*this, "speed", v, 0)) speed_ = v;
}
void NavMeshAgent::setAcceleration(float v) {
    if (accept(*this, "acceleration", v, 0)) acceleration_ = v;
}
void NavMeshAgent::setGripAcceleration(float v) {
    if (accept(*this, "grip acceleration", v, 0)) gripAcceleration_ = v;
}
void NavMeshAgent::setAngularSpeed(float v) {
    if (accept(*this, "angular speed", v, 0)) angularSpeed_ = v;
}
void NavMeshAgent::setRadius(float v) {
    if (accept(*this, "radius", v, 0, false)) radius_ = v;
}
void NavMeshAgent::setHeight(float v) {
    if (accept(*this, "height", v, 0, false)) height_ = v;
}
void NavMeshAgent::setBaseOffset(float v) {
    // Negative offsets are valid, so the minimum is bypassed; accept() runs only for its warning,
    // as a non-finite value always fails it.
    if (std::isfinite(v))
        baseOffset_ = v;
    else
        accept(*this, "base offset", v, 0);
}
void NavMeshAgent::setStoppingDistance(float v) {
    if (accept(*this, "stopping distance", v, 0)) stoppingDistance_ = v;
}

void NavMeshAgent::onEnable() {
    if (Navigation* nav = Navigation::system()) nav->addAgent(this);
}

void NavMeshAgent::onDisable() {
    if (nav_) nav_->removeAgent(this);
    // Tuning values survive disabling but the destination does not, so a re-enabled agent waits
    // for a new setDestination().
    hasDestination_ = false;
    destinationFailed_ = false;
}

bool NavMeshAgent::setDestination(const Vec3& target) {
    if (!finite(target)) {
        Log::warning("NavMeshAgent on \"" + name() + "\": destination is not a finite point");
        return false;
    }
    destination_ = target;
    hasDestination_ = true;
    destinationFailed_ = false;
    arrived_ = false;
    // Without a Navigation, true means only that the point was stored, not that it is reachable.
    if (!nav_) return true;
    return nav_->requestTarget(*this, true);
}

void NavMeshAgent::resetPath() {
    hasDestination_ = false;
    destinationFailed_ = false;
    if (nav_ && nav_->crowd_ && crowdIndex_ >= 0) nav_->crowd_->resetMoveTarget(crowdIndex_);
}

bool NavMeshAgent::hasPath() const {
    if (!hasDestination_ || !nav_ || !nav_->crowd_ || crowdIndex_ < 0) return false;
    return nav_->crowd_->getAgent(crowdIndex_)->targetState == DT_CROWDAGENT_TARGET_VALID;
}

bool NavMeshAgent::pathPending() const {
    // A failed destination is not pending, so code waiting for planning to finish does not wait
    // forever.
    if (!hasDestination_ || destinationFailed_) return false;
    // Not yet placed in the crowd counts as pending, since the stored destination is still to be
    // planned.
    if (!nav_ || !nav_->crowd_ || crowdIndex_ < 0) return true;
    unsigned char state = nav_->crowd_->getAgent(crowdIndex_)->targetState;
    return state == DT_CROWDAGENT_TARGET_REQUESTING || state == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
           state == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

NavPathStatus NavMeshAgent::pathStatus() const {
    if (!hasPath()) return NavPathStatus::Invalid;
    const dtCrowdAgent* ag = nav_->crowd_->getAgent(crowdIndex_);
    // The corridor ends on the target's polygon only if the path reaches it; otherwise it stops at
    // another polygon.
    return ag->corridor.getLastPoly() == ag->targetRef ? NavPathStatus::Complete : NavPathStatus::Partial;
}

float NavMeshAgent::remainingDistance() const {
    if (!hasDestination_) return 0;
    if (!hasPath()) return INFINITY;
    float d = nav_->corridorDistance(*this);
    // corridorDistance() gives -1 when there is no corridor; returned raw, it would look like
    // having arrived.
    return d < 0 ? INFINITY : d;
}

Vec3 NavMeshAgent::velocity() const {
    if (!nav_ || !nav_->crowd_ || crowdIndex_ < 0) return Vec3(0.0f);
    const float* v = nav_->crowd_->getAgent(crowdIndex_)->vel;
    return Vec3(v[0], v[1], v[2]);
}

bool NavMeshAgent::isOnOffMeshLink() const {
    if (!nav_ || !nav_->crowd_ || crowdIndex_ < 0) return false;
    return nav_->crowd_->getAgent(crowdIndex_)->state == DT_CROWDAGENT_STATE_OFFMESH;
}

bool NavMeshAgent::warp(const Vec3& position) {
    if (!finite(position)) {
        Log::warning("NavMeshAgent on \"" + name() + "\": warp target is not a finite point");
        return false;
    }
    if (!nav_ || !nav_->hasNavMesh()) {
        Log::warning("NavMeshAgent on \"" + name() + "\": warp without a navigation mesh");
        return false;
    }
    unsigned ref;
    Vec3 onMesh;
    // Snapping comes before any change, so a refused warp leaves the agent's slot and transform as
    // they were.
    if (!nav_->snap(position, nav_->agentPlacementExtents(*this), autoTraverseOffMeshLink_, ref, onMesh)) {
        Log::warning("NavMeshAgent on \"" + name() + "\": warp target is not near the navigation mesh");
        return false;
    }
    nav_->unplaceAgent(*this);
    // With the surface at y = 2 and a base offset of 0.5, the object lands at y = 2.5.
    transform().setPosition(onMesh + Vec3(0, baseOffset_, 0));
    nav_->placeAgent(*this, transform().position(), true);
    return true;
}

} // namespace nc
