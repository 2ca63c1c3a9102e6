/*
 * Simulates particles on the CPU. Each update hands the frame's game time to simulate(), which
 * ages and moves the living, releases a pending burst, then emits for the time that passed, so new
 * particles first move on the following step. play(), stop() and rewind() set the flags and timers
 * that simulate() reads.
 */
#include "engine/render/ParticleSystem.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

#include <algorithm>
#include <cmath>

namespace nc {

namespace {
constexpr float GRAVITY = 9.81f;
constexpr uint64_t PARTICLE_SEED = 0x9e3779b9u;
uint64_t nextParticleStream() {
    static uint64_t stream = 0;
    return stream++;
}
} // namespace

// Each system draws from its own sequence, so particles (a ghost's flame,
// a pickup's burst) never move the game's seeded random numbers, not even
// the looks recorded in a replay.
ParticleSystem::ParticleSystem() : rng_(PARTICLE_SEED, nextParticleStream()) {}

float ParticleSystem::random01() {
    return rng_.value();
}

void ParticleSystem::start() {
    if (playOnAwake && !controlled_) play();
}

void ParticleSystem::update() {
    simulate(Time::deltaTime());
}

void ParticleSystem::play() {
    controlled_ = true;
    // A repeated call must not restart the cycle or fire a second burst.
    if (emitting_) return;
    emitting_ = true;
    time_ = 0;
    emitDebt_ = 0;
    burstPending_ = true;
}

void ParticleSystem::stop(bool clearParticles) {
    controlled_ = true;
    emitting_ = false;
    burstPending_ = false;
    if (clearParticles) particles_.clear();
}

void ParticleSystem::rewind() {
    controlled_ = true;
    time_ = 0;
    emitDebt_ = 0;
    particles_.clear();
    // Only a system still emitting gets its burst again; a stopped one stays silent.
    burstPending_ = emitting_;
}

void ParticleSystem::emit(int count) {
    // Particles over the cap are dropped, not postponed.
    for (int i = 0; i < count && static_cast<int>(particles_.size()) < maxParticles; ++i)
        emitOne();
}

void ParticleSystem::emitOne() {
    // A direction inside the cone around forward: uniform over the cap's area.
    float cosMax = std::cos(std::clamp(spreadAngle, 0.0f, 180.0f) * math::DEG2RAD);
    // With a spread of 90 degrees cosMax is 0, so cosT falls evenly between 0 and 1.
    float cosT = 1.0f - random01() * (1.0f - cosMax);
    float sinT = std::sqrt(std::max(0.0f, 1.0f - cosT * cosT));
    float phi = random01() * 2.0f * math::PI;
    Vec3 dir(sinT * std::cos(phi), sinT * std::sin(phi), cosT);
    Vec3 offset(0.0f);
    if (shapeRadius > 0) {
        Vec3 r(random01() * 2 - 1, random01() * 2 - 1, random01() * 2 - 1);
        // Points in the cube's corners are pulled onto the sphere rather than drawn again, so the
        // count of random draws stays fixed.
        if (glm::dot(r, r) > 1.0f) r = math::normalizeSafe(r);
        offset = r * shapeRadius;
    }
    Particle p;
    float speed = startSpeed * (1.0f - std::clamp(speedVariation, 0.0f, 1.0f) * random01());
    if (worldSpace && gameObject()) {
        const Transform& t = transform();
        p.position = t.position() + t.rotation() * offset;
        p.velocity = t.rotation() * dir * speed;
    } else {
        p.position = offset;
        p.velocity = dir * speed;
    }
    // The floor keeps the age / lifetime division in sizeOf() and colorOf() valid.
    p.lifetime = std::max(startLifetime, 1e-3f);
    particles_.push_back(p);
}

void ParticleSystem::simulate(float dt) {
    float step = dt * std::max(playbackSpeed, 0.0f);
    // With time standing still a pending burst still appears, but nothing ages or moves.
    if (step <= 0) {
        if (burstPending_) {
            burstPending_ = false;
            emit(burstCount);
        }
        return;
    }
    // Age and move what is alive, dropping the dead in place.
    size_t live = 0;
    Vec3 fall(0.0f, -GRAVITY * gravity * step, 0.0f);
    for (size_t i = 0; i < particles_.size(); ++i) {
        Particle p = particles_[i];
        p.age += step;
        if (p.age >= p.lifetime) continue;
        p.velocity += fall;
        p.position += p.velocity * step;
        // live never passes i, so compacting overwrites no unread particle and keeps their order.
        particles_[live++] = p;
    }
    particles_.resize(live);

    if (burstPending_) {
        burstPending_ = false;
        emit(burstCount);
    }
    if (!emitting_) return;
    // A zero duration would otherwise give empty spans that never use up the step.
    float cycle = std::max(duration, 1e-3f);
    float remaining = step;
    // Emission may cross the end of one or more cycles in a long frame.
    while (remaining > 0 && emitting_) {
        // Stops at the cycle's end: at time 0.9 of a 1 second cycle, a 0.3 step splits into 0.1
        // and 0.2.
        float span = std::min(remaining, cycle - time_);
        // Carries fractions between frames: 10 a second over 0.016 s steps adds 0.16 each, so the
        // seventh reaches 1.12, emits one and keeps 0.12.
        emitDebt_ += emissionRate * span;
        int n = static_cast<int>(emitDebt_);
        if (n > 0) {
            emitDebt_ -= n;
            emit(n);
        }
        time_ += span;
        remaining -= span;
        // The tolerance absorbs rounding that could leave time_ just short of the end.
        if (time_ >= cycle - 1e-6f) {
            if (looping) {
                time_ = 0;
                emit(burstCount);
            } else {
                time_ = cycle;
                emitting_ = false;
            }
        }
    }
}

float ParticleSystem::sizeOf(const Particle& p) const {
    float t = math::clamp01(p.age / p.lifetime);
    return startSize + (endSize - startSize) * t;
}

Color ParticleSystem::colorOf(const Particle& p) const {
    float t = math::clamp01(p.age / p.lifetime);
    return Color{
        startColor.r + (endColor.r - startColor.r) * t, startColor.g + (endColor.g - startColor.g) * t,
        startColor.b + (endColor.b - startColor.b) * t, startColor.a + (endColor.a - startColor.a) * t};
}

} // namespace nc
