/*
 * Keeps a fixed pool of streaks at world positions around the followed car and redraws them as one
 * mesh of quads. Each frame lateUpdate() works out the car's speed, moves streaks that fell behind
 * or strayed back ahead through place(), and has rebuild() write the corners and colours. Below
 * the showing speed, and after a teleport, the streaks are marked unplaced, so the field is
 * scattered afresh when next drawn. awake() must run first, since it sizes the pool and the mesh
 * together.
 */
#include "vehicles/SpeedStreaks.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "vehicles/CameraController.h"

#include <algorithm>
#include <cmath>

namespace nc {

namespace {

constexpr Vec3 UP{0, 1, 0};
// The field of streaks reaches this far ahead of the car; they are dropped
// once the camera (behind the car) has passed them.
constexpr float FIELD = 70.0f;
constexpr float BEHIND = 10.0f;
// Metres over which a streak gains its full alpha as it comes nearer from the far edge of the
// field.
constexpr float FADE_IN = 18.0f;
// A jump further than this in one frame is a respawn, not speed.
constexpr float TELEPORT_SPEED = 160.0f;
constexpr float ROAD_SHARE = 0.35f;
constexpr float AIR_WIDTH = 0.045f;
constexpr float ROAD_WIDTH = 0.16f;
constexpr float AIR_ALPHA = 0.75f;
constexpr float ROAD_ALPHA = 0.65f;
const Vec4 AIR_COLOUR{0.82f, 0.94f, 1.0f, 1.0f};
const Vec4 ROAD_COLOUR{1.0f, 1.0f, 1.0f, 1.0f};

// Drops the vertical part, so the streaks stay level when the car climbs or falls.
Vec3 flat(const Vec3& v) {
    return math::normalizeSafe(Vec3(v.x, 0, v.z));
}

} // namespace

float SpeedStreaks::strength(float speed) {
    if (!(speed > SHOW_SPEED)) return 0.0f;
    float t = std::min((speed - SHOW_SPEED) / (FULL_SPEED - SHOW_SPEED), 1.0f);
    // Smoothstep, which eases in and out at both ends: 28 m/s gives t = 0.25 and a strength of
    // about 0.16, 42 m/s gives 0.5.
    return t * t * (3 - 2 * t);
}

float SpeedStreaks::length(float speed) {
    if (!(speed > 0)) return 0.0f;
    // At 70 m/s a streak is 7.7 m long; the cap is reached at about 127 m/s.
    return std::min(speed * TRAIL_SECONDS, MAX_LENGTH);
}

float SpeedStreaks::random01() {
    // A sequence of its own: the streaks never draw on the race's numbers.
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 17;
    rng_ ^= rng_ << 5;
    // The top 24 bits over 2^24: a float holds them exactly, so the result is at least 0 and stays
    // below 1. The xorshift steps need a nonzero state, which the seed provides and the steps
    // preserve.
    return static_cast<float>(rng_ >> 8) * (1.0f / 16777216.0f);
}

void SpeedStreaks::awake() {
    count = std::clamp(count, 1, 512);
    streaks_.assign(static_cast<size_t>(count), Streak{});
    mesh_ = std::make_shared<Mesh>();
    // Four vertices to a streak, in the order rebuild() writes them: two at the head, then two at
    // the tail.
    size_t n = static_cast<size_t>(count) * 4;
    mesh_->positions.assign(n, Vec3(0.0f));
    mesh_->normals.assign(n, UP);
    mesh_->colors.assign(n, Vec4(0.0f));
    mesh_->indices.clear();
    for (uint32_t k = 0; k < static_cast<uint32_t>(count); ++k) {
        uint32_t b = k * 4;
        // Both sides, so a streak shows whichever way it is seen.
        for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u, 0u, 2u, 1u, 0u, 3u, 2u})
            mesh_->indices.push_back(b + i);
    }
    auto material = std::make_shared<Material>("SpeedStreaks", Color{1, 1, 1, 1});
    material->unlit = true;
    material->transparent = true;
    material->additive = true;
    renderer_ = gameObject()->addComponent<MeshRenderer>(mesh_, material);
    renderer_->castShadows = false;
    renderer_->setEnabled(false);
}

void SpeedStreaks::place(Streak& s, const Vec3& car, const Vec3& forward, float nearest) {
    Vec3 right = glm::cross(UP, forward);
    // A negative `nearest` lets streaks start beside or behind the car: -5 spreads them from 5 m
    // behind to 70 m ahead.
    float along = nearest + random01() * (FIELD - nearest);
    float side = random01() < 0.5f ? -1.0f : 1.0f;
    s.onRoad = random01() < ROAD_SHARE;
    // Road streaks lie 1.8 to 7.8 m to either side, those in the air 3 to 11 m, which leaves the
    // car's own line free.
    float lateral = s.onRoad ? 1.8f + random01() * 6.0f : 3.0f + random01() * 8.0f;
    float height = s.onRoad ? 0.05f : 0.4f + random01() * 4.5f;
    s.position = car + forward * along + right * (side * lateral) + UP * height;
    s.placed = true;
}

void SpeedStreaks::lateUpdate() {
    Transform* target = cameraController ? cameraController->target : nullptr;
    if (!target || !renderer_) {
        if (renderer_) renderer_->setEnabled(false);
        return;
    }
    Vec3 car = target->position();
    float dt = Time::deltaTime();
    Vec3 velocity(0.0f);
    bool known = false;
    if (RigidBody* body = target->gameObject()->getComponent<RigidBody>()) {
        velocity = body->velocity();
        known = true;
    } else if (haveLast_ && dt > 0) {
        velocity = (car - lastCar_) / dt;
        known = true;
    }
    // Measured from positions even when a body supplies the velocity, because a respawn moves the
    // car without showing in that velocity. At a frame time of 0.02 s the limit is a step of 3.2
    // m.
    bool teleported = haveLast_ && dt > 0 && glm::length(car - lastCar_) / dt > TELEPORT_SPEED;
    lastCar_ = car;
    haveLast_ = true;
    if (dt <= 0) return; // paused: the picture holds
    // A teleport frame keeps the previous speed, so the jump itself never counts as speed.
    if (known && !teleported) speed_ = glm::length(velocity);
    if (teleported)
        for (Streak& s : streaks_)
            s.placed = false;

    float a = strength(speed_);
    if (a <= 0) {
        renderer_->setEnabled(false);
        for (Streak& s : streaks_)
            s.placed = false;
        return;
    }
    Vec3 forward = speed_ > 1 ? flat(velocity) : flat(target->forward());
    for (Streak& s : streaks_) {
        if (!s.placed) {
            // First placement fills the whole field, so streaks are there at once on every side.
            place(s, car, forward, BEHIND * -0.5f);
            continue;
        }
        Vec3 rel = s.position - car;
        // The distance test catches streaks left far off to the side after a turn, which the first
        // test would miss. Reused streaks go into the far part, 38.5 to 70 m ahead, where the fade
        // hides their arrival.
        if (glm::dot(rel, forward) < -BEHIND || glm::length(rel) > FIELD + 30)
            place(s, car, forward, FIELD * 0.55f);
    }
    Vec3 eye = cameraController->transform().position();
    rebuild(eye, forward, speed_);
    renderer_->setEnabled(true);
}

void SpeedStreaks::rebuild(const Vec3& eye, const Vec3& direction, float speed) {
    const float a = strength(speed), len = length(speed);
    const Vec3 car = lastCar_;
    Vec3 roadSide = glm::cross(UP, direction);
    for (size_t k = 0; k < streaks_.size(); ++k) {
        const Streak& s = streaks_[k];
        Vec3 head = s.position, tail = s.position - direction * len;
        // Road streaks lie flat; those in the air are turned about their length to face the eye,
        // so they never show edge-on.
        Vec3 side = s.onRoad ? roadSide : math::normalizeSafe(glm::cross(direction, head - eye));
        float half = (s.onRoad ? ROAD_WIDTH : AIR_WIDTH) * 0.5f;
        // New streaks far ahead come up gently instead of popping in.
        float ahead = glm::dot(s.position - car, direction);
        // Full strength up to 52 m ahead, half at 61 m, nothing at 70 m; the clamp holds streaks
        // behind the car at 1.
        float fade = std::clamp((FIELD - ahead) / FADE_IN, 0.0f, 1.0f);
        Vec4 c = s.onRoad ? ROAD_COLOUR : AIR_COLOUR;
        c.a = a * fade * (s.onRoad ? ROAD_ALPHA : AIR_ALPHA);
        Vec4 clear = c;
        // The tail keeps the colour but no alpha, so each streak thins out backwards.
        clear.a = 0;
        size_t b = k * 4;
        mesh_->positions[b + 0] = head - side * half;
        mesh_->positions[b + 1] = head + side * half;
        mesh_->positions[b + 2] = tail + side * half;
        mesh_->positions[b + 3] = tail - side * half;
        mesh_->colors[b + 0] = c;
        mesh_->colors[b + 1] = c;
        mesh_->colors[b + 2] = clear;
        mesh_->colors[b + 3] = clear;
    }
    mesh_->revision++;
}

} // namespace nc
