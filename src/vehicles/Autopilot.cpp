#include "vehicles/Autopilot.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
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

constexpr float SAMPLE_STEP = 10.0f; // metres between speed samples ahead
constexpr float BEND_WINDOW = 40.0f; // metres over which a bend's turn is measured
constexpr float OFF_ROAD = 40.0f;    // metres from the line that count as lost
constexpr float PICKUP_SCAN = 0.5f;  // seconds between looks for pickups
constexpr float PICKUP_SIDE = 7.0f;  // how far off the line a pickup may lie

Vec3 flat(const Vec3& v) {
    return Vec3(v.x, 0, v.z);
}

// Signed angle (radians) from a to b about world up; positive turns toward +x.
float yawBetween(const Vec3& a, const Vec3& b) {
    Vec3 fa = math::normalizeSafe(flat(a));
    Vec3 fb = math::normalizeSafe(flat(b));
    float c = glm::cross(fa, fb).y;
    float d = glm::dot(fa, fb);
    return std::atan2(c, d);
}

bool isPickupName(const std::string& name) {
    return name == "BlueNitro" || name == "RedNitro" || name == "Dollar";
}

} // namespace

float Autopilot::cornerSpeed(float angleRadians, float length, float grip) {
    float angle = std::fabs(angleRadians);
    if (angle < 1e-4f) return 1e9f;
    float radius = length / angle;
    return std::sqrt(grip * radius);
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
    if (t.path && !t.path->isValidWaypointIndex(t.next)) t.next = 0;
    if (t.path && t.path->count() < 2) t.path = nullptr;
    return t;
}

Vec3 Autopilot::pointAhead(const Track& t, const Vec3& position, float distance, Vec3* direction) const {
    const Path* path = t.path;
    int next = t.next;
    int rejoin = t.rejoin;
    Vec3 a = path->position(path->getPreviousWaypoint(next));
    Vec3 b = path->position(next);
    // Start from the car's place on the current segment.
    Vec3 ab = b - a;
    float len2 = glm::dot(ab, ab);
    float along = len2 > 0 ? std::clamp(glm::dot(position - a, ab) / len2, 0.0f, 1.0f) : 1.0f;
    Vec3 at = a + ab * along;
    int guard = path->count() * 2 + 4;
    while (guard-- > 0) {
        Vec3 seg = b - at;
        float left = glm::length(seg);
        if (left >= distance && left > 1e-4f) {
            if (direction) *direction = math::normalizeSafe(b - a);
            return at + seg * (distance / left);
        }
        distance -= left;
        at = b;
        a = b;
        // A sub path leads back onto the main path where its trigger says.
        if (rejoin >= 0 && next == path->count() - 1 && t.main && t.main->isValidWaypointIndex(rejoin)) {
            path = t.main;
            next = rejoin;
            rejoin = -1;
        } else {
            next = path->getNextWaypoint(next);
        }
        b = path->position(next);
    }
    if (direction) *direction = math::normalizeSafe(b - a);
    return b;
}

void Autopilot::update() {
    if (Game::GameState() != Game::RUNNING) return;
    if (!car_ && !bind()) return;
    RigidBody* body = car_->body();
    if (!body) return;
    Transform& t = car_->transform();
    Vec3 position = t.position();
    Vec3 velocity = body->velocity();
    float speed = glm::length(velocity);

    pickupScan_ -= Time::deltaTime();
    if (pickupScan_ <= 0) {
        refreshPickups();
        pickupScan_ = PICKUP_SCAN;
    }
    steer(position, t.forward(), speed);
    controlSpeed(position, speed);
    watchForTrouble(position, t.up(), speed);
}

void Autopilot::steer(const Vec3& position, const Vec3& forward, float speed) {
    Track tr = track();
    if (!tr.path) {
        steering_ = 0;
        controller_->steeringOverride = 0.0f;
        return;
    }
    float look = std::clamp(10.0f + 0.45f * speed, 12.0f, 55.0f);
    Vec3 dir(0, 0, 1);
    Vec3 target = pointAhead(tr, position, look, &dir);

    // Lean toward the nearest pickup ahead that lies close to the line.
    Vec3 lineDir = math::normalizeSafe(flat(dir));
    Vec3 right(lineDir.z, 0, -lineDir.x);
    float bestAhead = pickupReach;
    for (const Vec3& p : pickups_) {
        Vec3 rel = flat(p - position);
        float ahead = glm::dot(rel, lineDir);
        if (ahead < 8.0f || ahead > bestAhead) continue;
        Vec3 onLine = pointAhead(tr, position, ahead);
        float side = glm::dot(flat(p - onLine), right);
        if (std::fabs(side) > PICKUP_SIDE) continue;
        bestAhead = ahead;
        target = pointAhead(tr, position, std::min(ahead, look)) + right * side;
    }

    float error = yawBetween(forward, target - position);
    float yawRate = car_->body() ? car_->body()->angularVelocity().y : 0.0f;
    float input = steerGain * error - 0.25f * yawRate;
    steering_ = std::clamp(input, -1.0f, 1.0f);
    controller_->steeringOverride = steering_;
}

void Autopilot::controlSpeed(const Vec3& position, float speed) {
    Track tr = track();
    if (!tr.path) return;
    // The speed the car may have now so that it can still slow down for
    // every bend within its braking distance.
    float horizon = speed * speed / (2 * brakeDecel) + 60.0f;
    float allowed = 1e9f;
    float straightSpeed = 1e9f; // lowest bend speed within the nitro straight
    int samples = static_cast<int>(std::max(horizon, nitroStraight) / SAMPLE_STEP) + 1;
    for (int k = 0; k <= samples; ++k) {
        float d = k * SAMPLE_STEP;
        Vec3 dirA, dirB;
        pointAhead(tr, position, d, &dirA);
        pointAhead(tr, position, d + BEND_WINDOW, &dirB);
        float v = cornerSpeed(yawBetween(dirA, dirB), BEND_WINDOW, lateralGrip);
        if (d <= horizon) allowed = std::min(allowed, std::sqrt(v * v + 2 * brakeDecel * d));
        if (d <= nitroStraight) straightSpeed = std::min(straightSpeed, v);
    }
    targetSpeed_ = allowed;

    bool wantBrake = speed > minBrakeSpeed && speed > allowed * brakeMargin;
    if (braking_ && (speed < allowed || speed <= minBrakeSpeed))
        wantBrake = false;
    else if (braking_)
        wantBrake = true;
    if (wantBrake && !braking_) {
        // The brake zone: brake sound and brake, and the nitro goes off.
        controller_->UpdateTorque(true);
        if (game_->carManager) game_->carManager->isBrake = true;
        car_->activateNitro(false);
        braking_ = true;
    } else if (!wantBrake && braking_) {
        car_->runningForward();
        if (game_->carManager) game_->carManager->isBrake = false;
        braking_ = false;
    }

    if (nitroPressed_) {
        // Lifting the finger off the nitro zone releases like any touch.
        car_->runningForward();
        nitroPressed_ = false;
    } else if (!braking_ && !car_->IsNitroUsing() && car_->NitroBar() >= nitroMinCharge &&
               straightSpeed > car_->initialTopSpeed * 1.3f) {
        car_->activateNitro(true);
        nitroPressed_ = true;
    }
}

void Autopilot::watchForTrouble(const Vec3& position, const Vec3& up, float speed) {
    bool trouble = controller_->isStuck || up.y < 0;
    if (!trouble && game_->carManager && !game_->carManager->carInfo.empty()) {
        const CarInfo& info = *game_->carManager->carInfo[0];
        trouble = speed > 5.0f && info.isWrongWay();
        Track tr = track();
        if (!trouble && tr.path)
            trouble = math::distance(flat(pointAhead(tr, position, 0)), flat(position)) > OFF_ROAD;
    }
    troubleTime_ = trouble ? troubleTime_ + Time::deltaTime() : 0.0f;
    if (troubleTime_ > respawnAfter && game_->carManager) {
        if (braking_) {
            car_->runningForward();
            game_->carManager->isBrake = false;
            braking_ = false;
        }
        game_->carManager->respawnPlayerCar();
        troubleTime_ = 0;
        respawns_++;
    }
}

void Autopilot::refreshPickups() {
    pickups_.clear();
    Scene* scene = gameObject() ? gameObject()->scene() : nullptr;
    if (!scene) return;
    for (const auto& object : scene->objects()) {
        if (object->isDestroyed() || !object->activeInHierarchy()) continue;
        if (object->layer() == 12 && isPickupName(object->name()))
            pickups_.push_back(object->transform().position());
    }
}

} // namespace nc
