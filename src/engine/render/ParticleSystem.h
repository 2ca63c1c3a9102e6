#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/RandomGenerator.h"
#include "engine/render/LiveList.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace nc {

class Texture;

// Sprites emitted from the object (nitro flame, sparks, the pickup burst),
// simulated on the CPU in the component's update with game time, the same
// with and without a window, and drawn as additive camera-facing quads.
//
// A cycle lasts `duration`: it starts with `burstCount` particles and emits
// `emissionRate` a second; a looping system starts the next cycle, a
// non-looping one stops emitting. Live particles always finish their life.
class ParticleSystem : public Component {
public:
    struct Particle {
        Vec3 position{0.0f}; // world space, or the object's space when !worldSpace
        Vec3 velocity{0.0f};
        float age = 0;
        float lifetime = 1;
    };

    // Emission.
    float duration = 1.0f;
    bool looping = true;
    bool playOnAwake = true; // plays when started, unless play/stop/rewind was called before
    float emissionRate = 10.0f;
    int burstCount = 0;
    int maxParticles = 500;
    // Particles.
    float startLifetime = 1.0f;  // seconds
    float startSpeed = 5.0f;     // metres per second
    float speedVariation = 0.0f; // 0..1: each particle's speed is startSpeed × (1 - variation × random)
    float startSize = 0.5f;      // metres
    float endSize = 0.5f;        // size at the end of life, linear in between
    Color startColor{1.0f, 1.0f, 1.0f, 1.0f}; // colour over life, startColor to endColor
    Color endColor{1.0f, 1.0f, 1.0f, 0.0f};
    float gravity = 0.0f;      // multiplier of 9.81 m/s² downward
    float spreadAngle = 20.0f; // half-angle of the cone around the object's forward, degrees (180: all round)
    float shapeRadius = 0.0f;  // particles start inside a sphere of this radius
    bool worldSpace = true;    // false: particles move with the object
    float playbackSpeed = 1.0f;       // simulation rate multiplier
    std::shared_ptr<Texture> texture; // sprite; null draws a soft round dot

    ParticleSystem();

    // Starts emitting from time 0 (a system still emitting carries on).
    void play();
    // Stops emitting; live particles finish unless `clearParticles`.
    void stop(bool clearParticles = false);
    // Back to time 0 with no particles; a playing system starts its cycle again.
    void rewind();
    void clear() { particles_.clear(); }
    // Emits `count` particles now.
    void emit(int count);

    // Emitting, or particles still alive.
    bool isPlaying() const { return !isStopped(); }
    bool isEmitting() const { return emitting_; }
    // Not emitting and no particle left.
    bool isStopped() const { return !emitting_ && particles_.empty(); }
    // Seconds into the current cycle.
    float time() const { return time_; }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    const std::vector<Particle>& particles() const { return particles_; }

    // Advances by dt seconds × playbackSpeed; update() calls it with the frame's game time.
    void simulate(float dt);
    // Size and colour of a particle at its age.
    float sizeOf(const Particle& p) const;
    Color colorOf(const Particle& p) const;

    void start() override;
    void update() override;

private:
    float random01();
    void emitOne();

    std::vector<Particle> particles_;
    bool emitting_ = false;
    bool controlled_ = false;
    bool burstPending_ = false;
    float time_ = 0;
    float emitDebt_ = 0;
    RandomGenerator rng_;
    LiveList<ParticleSystem> live_{this};
};

} // namespace nc
