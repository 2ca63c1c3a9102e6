#include "vehicles/Autopilot.h"
#include "race/Layers.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/RigidBody.h"
#include "race/CarManager.h"
#include "race/Game.h"
#include "track/Map.h"
#include "track/Path.h"
#include "track/PathChangingController.h"
#include "vehicles/CarData.h"
#include "vehicles/PlayerCarController.h"

#include <algorithm>
#include <cmath>

namespace nc {

namespace {

constexpr float STEP = 8.0f;          // metres between points of the racing line
constexpr float MAX_HORIZON = 500.0f; // metres of line planned ahead
constexpr int BEND_PASSES = 10;       // smoothing passes per frame (the line carries over between frames)
constexpr float RELAX = 1.4f;         // over-relaxation of the smoothing
constexpr float LOST = 30.0f;         // metres off the line that count as lost
constexpr float PICKUP_SCAN = 0.5f;   // seconds between looks for pickups
constexpr float SIDE_RAY = 14.0f;     // how far the barrier feelers reach
constexpr float TOO_CLOSE = 2.2f;     // metres to a barrier at which the car steers away
constexpr float PINNED = 1.6f;        // metres to a barrier at which a slow car counts as pinned to it
constexpr float PINNED_SPEED = 3.0f;  // m/s below which a car at a wall backs off
constexpr float PINNED_TIME = 0.6f;   // seconds slow at a wall before backing off
constexpr float BACK_OFF_TIME = 1.0f; // seconds of reversing away from a wall
constexpr int LINE_FRAMES = 3;        // frames a racing line is driven on before it is laid again
constexpr float LINE_MOVE = 3.0f;     // or metres the car may move on it first

Vec3 flat(const Vec3& v) {
    return Vec3(v.x, 0, v.z);
}

// math::normalizeSafe, inlined: the line's points call it thousands of times a frame.
inline Vec3 unit(const Vec3& v) {
    float len = glm::length(v);
    return len > 1e-6f ? v / len : Vec3(0.0f);
}

Vec3 rightOf(const Vec3& forward) {
    return unit(Vec3(forward.z, 0, -forward.x));
}

// Signed angle (radians) from a to b about world up; positive turns toward +x.
float yawBetween(const Vec3& a, const Vec3& b) {
    Vec3 fa = unit(flat(a));
    Vec3 fb = unit(flat(b));
    return std::atan2(glm::cross(fa, fb).y, glm::dot(fa, fb));
}

// Uniform Catmull-Rom through p1 (t = 0) and p2 (t = 1).
Vec3 spline(const Vec3& p0, const Vec3& p1, const Vec3& p2, const Vec3& p3, float t) {
    float t2 = t * t, t3 = t2 * t;
    return 0.5f * (2.0f * p1 + (p2 - p0) * t + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t2 +
                   (3.0f * p1 - p0 - 3.0f * p2 + p3) * t3);
}

Vec3 splineTangent(const Vec3& p0, const Vec3& p1, const Vec3& p2, const Vec3& p3, float t) {
    return 0.5f * ((p2 - p0) + 2.0f * (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t +
                   3.0f * (3.0f * p1 - p0 - 3.0f * p2 + p3) * t * t);
}

bool isPickupName(const std::string& name) {
    return name == "BlueNitro" || name == "RedNitro" || name == "Dollar";
}

} // namespace

float Autopilot::cornerSpeed(float curvature, float grip) {
    if (curvature < 1e-5f) return 1e9f;
    return std::sqrt(grip / curvature);
}

void Autopilot::start() {
    bind();
}

void Autopilot::onDisable() {
    release();
}

bool Autopilot::bind() {
    if (!game_) {
        GameObject* manager = GameObject::find("GameManager");
        game_ = manager ? manager->getComponent<Game>() : nullptr;
    }
    if (!game_ || !game_->carManager) return false;
    controller_ = game_->carManager->playerCarController;
    car_ = controller_ ? controller_->getCarData() : nullptr;
    return car_ != nullptr;
}

void Autopilot::release() {
    if (controller_) controller_->steeringOverride.reset();
    if (braking_ && car_) car_->runningForward();
    braking_ = false;
}

Autopilot::Track Autopilot::track() const {
    Track t;
    if (!game_ || !game_->map || game_->map->pathList.empty() || !game_->carManager ||
        game_->carManager->carInfo.empty())
        return t;
    const auto& paths = game_->map->pathList;
    t.main = paths[0];
    t.path = paths[0];
    t.next = game_->carManager->carInfo[0]->nextWaypoint;
    if (PathChangingController* changer = controller_->pathChanger) {
        if (changer->subPathID > 0 && changer->subPathID < static_cast<int>(paths.size())) {
            t.path = paths[changer->subPathID];
            t.rejoin = changer->outWaypointID;
        }
    }
    if (t.path && t.path->count() < 2) t.path = nullptr;
    if (t.path && !t.path->isValidWaypointIndex(t.next)) t.next = 0;
    return t;
}

void Autopilot::update() {
    if (Game::GameState() != Game::RUNNING) return;
    if (!car_ && !bind()) return;
    RigidBody* body = car_->body();
    if (!body) return;
    Transform& t = car_->transform();
    Vec3 position = t.position();
    float speed = glm::length(body->velocity());

    pickupScan_ -= Time::deltaTime();
    if (pickupScan_ <= 0) {
        refreshPickups();
        pickupScan_ = PICKUP_SCAN;
    }
    measureRoad(position, rightOf(t.forward()), t.forward());
    ++lineAge_;
    if (backOff(speed)) return;
    // Laying and bending the line is most of the work; a line a frame or two
    // old still leads the car well, so it is kept that long.
    bool keep =
        line_.size() >= 3 && lineAge_ < LINE_FRAMES && glm::length(flat(position - lineFrom_)) < LINE_MOVE;
    if (!keep) {
        buildLine(position, speed);
        lineAge_ = 0;
        lineFrom_ = position;
        if (line_.size() < 3) {
            steering_ = 0;
            controller_->steeringOverride = 0.0f;
            return;
        }
        bendLine();
        measureBends();
    }
    steer(position, t.forward(), speed);
    controlSpeed(speed);
    watchForTrouble(t.up(), speed);
}

void Autopilot::measureRoad(const Vec3& position, const Vec3& right, const Vec3& forward) {
    // Feel for the barriers on both sides: the road's width here, and a nudge
    // away from a wall the car is about to scrape.
    Vec3 origin = position + Vec3(0, 0.6f, 0);
    uint32_t mask = 1u << Layers::BARRIER;
    RaycastHit hit;
    float left = Physics::raycast(origin, -right, SIDE_RAY, hit, mask) ? hit.distance : SIDE_RAY;
    float rightSide = Physics::raycast(origin, right, SIDE_RAY, hit, mask) ? hit.distance : SIDE_RAY;
    if (left < SIDE_RAY && rightSide < SIDE_RAY) {
        float half = std::clamp((left + rightSide) * 0.5f, 5.0f, 12.0f);
        roadHalfWidth += (half - roadHalfWidth) * 0.1f;
    }
    wallNudge_ = 0;
    if (left < TOO_CLOSE) wallNudge_ += (TOO_CLOSE - left) * 0.4f;
    if (rightSide < TOO_CLOSE) wallNudge_ -= (TOO_CLOSE - rightSide) * 0.4f;
    float front = Physics::raycast(origin, flat(forward), SIDE_RAY, hit, mask) ? hit.distance : SIDE_RAY;
    wallSide_ = 0;
    if (std::min(left, rightSide) < PINNED || front < PINNED + 2.0f) wallSide_ = rightSide < left ? 1 : -1;
}

bool Autopilot::backOff(float speed) {
    // A car stopped against a wall reverses away from it for a moment, as a
    // player would: the brake control turns to reverse below 10 m/s.
    float dt = Time::deltaTime();
    if (backOffTime_ > 0) {
        backOffTime_ -= dt;
        // Reversing, the nose swings away from the side the wheels point to.
        steering_ = static_cast<float>(backOffSide_);
        controller_->steeringOverride = steering_;
        if (backOffTime_ <= 0) {
            car_->runningForward();
            game_->carManager->isBrake = false;
            braking_ = false;
            previous_.clear();
        }
        return true;
    }
    pinnedTime_ = speed < PINNED_SPEED && wallSide_ != 0 ? pinnedTime_ + dt : 0.0f;
    if (pinnedTime_ < PINNED_TIME) return false;
    pinnedTime_ = 0;
    backOffSide_ = wallSide_;
    backOffTime_ = BACK_OFF_TIME;
    if (!braking_) controller_->UpdateTorque(true);
    game_->carManager->isBrake = true;
    car_->activateNitro(false);
    braking_ = true;
    return true;
}

void Autopilot::buildLine(const Vec3& position, float speed) {
    previous_.swap(line_);
    line_.clear();
    Track tr = track();
    if (!tr.path) return;
    float horizon = std::clamp(speed * speed / (2 * brakeDecel) + 80.0f, nitroStraight + 20.0f, MAX_HORIZON);

    // The waypoints from two behind the car onward, following a sub path
    // back onto the main path where its trigger says.
    waypoints_.clear();
    const Path* path = tr.path;
    int prev = path->getPreviousWaypoint(tr.next);
    waypoints_.push_back(path->position(path->getPreviousWaypoint(prev)));
    waypoints_.push_back(path->position(prev));
    int index = tr.next;
    int rejoin = tr.rejoin;
    float ahead = 0;
    int guard = path->count() + (tr.main ? tr.main->count() : 0) + 4;
    while (guard-- > 0) {
        Vec3 p = path->position(index);
        ahead += glm::length(p - waypoints_.back());
        waypoints_.push_back(p);
        if (ahead > horizon + 2 * STEP && waypoints_.size() >= 5) break;
        if (rejoin >= 0 && index == path->count() - 1 && tr.main && tr.main->isValidWaypointIndex(rejoin)) {
            path = tr.main;
            index = rejoin;
            rejoin = -1;
        } else {
            index = path->getNextWaypoint(index);
        }
    }
    if (waypoints_.size() < 4) return;

    // Where the car is on its current stretch, then points every STEP metres.
    Vec3 a = waypoints_[1], b = waypoints_[2];
    Vec3 ab = flat(b - a);
    float len2 = glm::dot(ab, ab);
    float t0 = len2 > 0 ? std::clamp(glm::dot(flat(position - a), ab) / len2, 0.0f, 1.0f) : 0.0f;
    float travelled = 0;
    Vec3 last(0.0f);
    for (size_t i = 1; i + 2 < waypoints_.size() && travelled <= horizon; ++i) {
        const Vec3 &p0 = waypoints_[i - 1], &p1 = waypoints_[i], &p2 = waypoints_[i + 1],
                   &p3 = waypoints_[i + 2];
        int n = std::max(1, static_cast<int>(std::lround(glm::length(p2 - p1) / STEP)));
        for (int j = 0; j < n && travelled <= horizon; ++j) {
            float t = static_cast<float>(j) / n;
            if (i == 1) {
                if (j == 0)
                    t = t0;
                else if (t <= t0)
                    continue;
            }
            LinePoint lp;
            lp.centre = spline(p0, p1, p2, p3, t);
            lp.right = rightOf(splineTangent(p0, p1, p2, p3, t));
            // Points bunched up behind the car's place would make false bends.
            if (!line_.empty() && glm::length(flat(lp.centre - last)) < STEP * 0.5f) continue;
            if (!line_.empty()) travelled += glm::length(flat(lp.centre - last));
            last = lp.centre;
            line_.push_back(lp);
        }
    }
    if (line_.empty()) return;

    // The line starts at the car; further on it carries over from the last
    // frame, so that the bending goes on where it left off.
    line_[0].offset = glm::dot(flat(position - line_[0].centre), line_[0].right);
    line_[0].isPinned = true;
    line_[0].pinned = line_[0].offset;
    size_t j = 0;
    for (size_t k = 1; k < line_.size(); ++k) {
        LinePoint& lp = line_[k];
        if (previous_.size() < 2) break;
        float dj = glm::length(previous_[j].centre - lp.centre);
        while (j + 1 < previous_.size()) {
            float dn = glm::length(previous_[j + 1].centre - lp.centre);
            if (!(dn < dj)) break;
            ++j;
            dj = dn;
        }
        const LinePoint& near = previous_[j];
        if (dj > 1.5f * STEP) continue;
        size_t other = j + 1 < previous_.size() ? j + 1 : j - 1;
        Vec3 span = previous_[other].centre - near.centre;
        float s2 = glm::dot(span, span);
        float u = s2 > 0 ? std::clamp(glm::dot(lp.centre - near.centre, span) / s2, 0.0f, 1.0f) : 0.0f;
        lp.offset = near.offset + (previous_[other].offset - near.offset) * u;
    }

    // Pickups near the line hold it over them.
    float room = std::max(0.5f, roadHalfWidth - lineMargin);
    for (const Vec3& p : pickups_) {
        for (size_t k = 2; k < line_.size(); ++k) {
            LinePoint& lp = line_[k];
            Vec3 rel = flat(p - lp.centre);
            Vec3 along(-lp.right.z, 0, lp.right.x);
            if (std::fabs(glm::dot(rel, along)) > STEP * 0.5f) continue;
            float off = glm::dot(rel, lp.right);
            if (std::fabs(off) <= room + 1.0f && std::fabs(off - lp.offset) <= pickupLean) {
                lp.isPinned = true;
                lp.pinned = std::clamp(off, -room, room);
            }
            break;
        }
    }
}

void Autopilot::bendLine() {
    // Least-curvature smoothing inside the road: each point moves toward the
    // place its neighbours' curve wants, then is held inside the road. The
    // points are kept in points_ as they move, not worked out afresh from
    // the offsets at every look.
    float room = std::max(0.5f, roadHalfWidth - lineMargin);
    const int n = static_cast<int>(line_.size());
    points_.resize(line_.size());
    for (int k = 0; k < n; ++k)
        points_[k] = line_[k].point();
    Vec3* pt = points_.data();
    for (int pass = 0; pass < BEND_PASSES; ++pass) {
        for (int k = 1; k < n; ++k) {
            LinePoint& lp = line_[k];
            if (lp.isPinned) {
                lp.offset = lp.pinned;
                pt[k] = lp.point();
                continue;
            }
            Vec3 want;
            if (k >= 2 && k + 2 < n)
                want = (4.0f * (pt[k - 1] + pt[k + 1]) - (pt[k - 2] + pt[k + 2])) / 6.0f;
            else if (k + 1 < n)
                want = (pt[k - 1] + pt[k + 1]) * 0.5f;
            else
                want = lp.centre + lp.right * line_[k - 1].offset;
            float o = glm::dot(flat(want - lp.centre), lp.right);
            o = lp.offset + (o - lp.offset) * RELAX;
            lp.offset = std::clamp(o, -room, room);
            pt[k] = lp.point();
        }
    }
}

void Autopilot::measureBends() {
    // The line's curvature at each point; it holds as long as the line is kept.
    const int n = static_cast<int>(line_.size());
    const Vec3* pt = points_.data();
    curvature_.assign(n, 0.0f);
    for (int k = 1; k + 1 < n; ++k) {
        Vec3 a = flat(pt[k] - pt[k - 1]);
        Vec3 b = flat(pt[k + 1] - pt[k]);
        float la = glm::length(a), lb = glm::length(b);
        if (la < 1e-3f || lb < 1e-3f) continue;
        curvature_[k] = std::fabs(yawBetween(a, b)) / (0.5f * (la + lb));
    }
}

void Autopilot::steer(const Vec3& position, const Vec3& forward, float speed) {
    // Aim at the point of the line a little way ahead.
    float look = std::clamp(8.0f + 0.35f * speed, 10.0f, 40.0f);
    const Vec3* pt = points_.data();
    Vec3 target = pt[line_.size() - 1];
    float gone = 0;
    Vec3 from = position;
    for (size_t k = 1; k < line_.size(); ++k) {
        Vec3 to = pt[k];
        float seg = glm::length(flat(to - from));
        if (gone + seg >= look && seg > 0) {
            target = from + (to - from) * ((look - gone) / seg);
            break;
        }
        gone += seg;
        from = to;
    }
    float error = yawBetween(forward, target - position);
    float yawRate = car_->body() ? car_->body()->angularVelocity().y : 0.0f;
    float input = steerGain * error - 0.25f * yawRate + wallNudge_;
    steering_ = std::clamp(input, -1.0f, 1.0f);
    controller_->steeringOverride = steering_;
}

void Autopilot::controlSpeed(float speed) {
    // The speed the car may have now so that it can still slow down for
    // every bend of the line ahead.
    const int n = static_cast<int>(line_.size());
    const Vec3* pt = points_.data();
    const std::vector<float>& curvature = curvature_;
    float allowed = 1e9f;
    float straightSpeed = 1e9f;
    float distance = 0;
    for (int k = 1; k + 1 < n; ++k) {
        distance += glm::length(flat(pt[k] - pt[k - 1]));
        // The bend's sharpest point counts; the car's own way onto the line is a bend too.
        float c = std::max(curvature[k], (curvature[k - 1] + curvature[k] + curvature[k + 1]) / 3.0f);
        float v = cornerSpeed(c, lateralGrip);
        allowed = std::min(allowed, std::sqrt(v * v + 2 * brakeDecel * distance));
        if (distance <= nitroStraight) straightSpeed = std::min(straightSpeed, v);
    }
    targetSpeed_ = allowed;

    bool wantBrake = braking_ ? speed > allowed && speed > minBrakeSpeed
                              : speed > minBrakeSpeed && speed > allowed * brakeMargin;
    if (wantBrake && !braking_) {
        // The brake zone: brake sound and brake, and the nitro goes off.
        controller_->UpdateTorque(true);
        game_->carManager->isBrake = true;
        car_->activateNitro(false);
        braking_ = true;
    } else if (!wantBrake && braking_) {
        car_->runningForward();
        game_->carManager->isBrake = false;
        braking_ = false;
    }

    if (nitroPressed_) {
        // Lifting the finger off the nitro zone releases like any touch.
        car_->runningForward();
        nitroPressed_ = false;
    } else if (!braking_ && !car_->IsNitroUsing() && car_->NitroBar() >= nitroMinCharge) {
        // Boost when there is road enough ahead to use the extra speed: on a
        // straight, or out of a bend with the next one far away.
        bool straight = straightSpeed > car_->initialTopSpeed * 1.3f;
        bool room = allowed > speed + nitroRoom && speed > car_->initialTopSpeed * 0.6f;
        if (straight || room || car_->NitroBar() >= 95.0f) {
            car_->activateNitro(true);
            nitroPressed_ = true;
        }
    }
}

void Autopilot::watchForTrouble(const Vec3& up, float speed) {
    bool trouble = controller_->isStuck || up.y < 0;
    if (!trouble && !game_->carManager->carInfo.empty()) {
        trouble = speed > 5.0f && game_->carManager->carInfo[0]->isWrongWay();
        if (!trouble) trouble = std::fabs(line_[0].offset) > LOST;
        if (!trouble) trouble = behindBarrier();
    }
    troubleTime_ = trouble ? troubleTime_ + Time::deltaTime() : 0.0f;
    if (troubleTime_ > respawnAfter) {
        if (braking_) {
            car_->runningForward();
            game_->carManager->isBrake = false;
            braking_ = false;
        }
        game_->carManager->respawnPlayerCar();
        troubleTime_ = 0;
        previous_.clear();
        line_.clear();
        respawns_++;
    }
}

bool Autopilot::behindBarrier() const {
    // A car thrown over a barrier drives on beside the road, scraping it from
    // the wrong side: the barrier stands between the car and the road's middle.
    Vec3 position = car_->transform().position() + Vec3(0, 0.6f, 0);
    Vec3 toMiddle = flat(line_[0].centre - car_->transform().position());
    float distance = glm::length(toMiddle);
    if (distance < 1.0f) return false;
    RaycastHit hit;
    return Physics::raycast(position, toMiddle / distance, distance, hit, 1u << Layers::BARRIER);
}

void Autopilot::refreshPickups() {
    pickups_.clear();
    Scene* scene = gameObject() ? gameObject()->scene() : nullptr;
    if (!scene) return;
    for (const auto& object : scene->objects()) {
        if (object->isDestroyed() || !object->activeInHierarchy()) continue;
        if (object->layer() == Layers::ITEM && isPickupName(object->name()))
            pickups_.push_back(object->transform().position());
    }
}

} // namespace nc
