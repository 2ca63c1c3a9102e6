/*
 * Follows particle systems through playing, stopping, rewinding and expiring. Most tests set up a
 * one-shot burst, start it with play and step the engine in frames of 0.1 s; the last two call
 * simulate directly to choose the exact step. Emitting and being stopped are separate states:
 * after stop the system emits nothing more, but it counts as stopped only once its last particle
 * is gone.
 */
#include "engine/render/ParticleSystem.h"
#include "engine/core/Core.h"

#include <gtest/gtest.h>

namespace nc {
namespace {

// A one-shot burst like the pickup effect: 10 particles living 1 s.
ParticleSystem* burst(Engine&, int count = 10) {
    // Both automatic start and steady emission are off, so a test decides when the burst happens
    // and knows the exact particle count.
    auto* p = GameObject::create("Burst")->addComponent<ParticleSystem>();
    p->looping = false;
    p->playOnAwake = false;
    p->duration = 1.0f;
    p->emissionRate = 0;
    p->burstCount = count;
    p->startLifetime = 1.0f;
    return p;
}

// Steps of 0.1 s make ages easy to count: ten frames are one burst lifetime.
void frames(Engine& e, int n) {
    for (int i = 0; i < n; ++i)
        e.runFrame(0.1f);
}

TEST(ParticleSystemTest, PlayOnAwakePlaysUnlessControlledFirst) {
    Engine engine;
    auto* looping = GameObject::create("Flame")->addComponent<ParticleSystem>();
    auto* stoppedFirst = GameObject::create("Stopped")->addComponent<ParticleSystem>();
    stoppedFirst->stop(); // a controller stopping it before it starts wins
    frames(engine, 2);
    EXPECT_TRUE(looping->isEmitting());
    EXPECT_GT(looping->particleCount(), 0);
    EXPECT_TRUE(stoppedFirst->isStopped());
    EXPECT_EQ(stoppedFirst->particleCount(), 0);
}

TEST(ParticleSystemTest, BurstPlaysOutThenIsStopped) {
    Engine engine;
    ParticleSystem* p = burst(engine);
    frames(engine, 1);
    // With playOnAwake off, running a frame does not start the system.
    EXPECT_TRUE(p->isStopped());
    p->play();
    EXPECT_FALSE(p->isStopped()) << "playing at once, before the first particle";
    frames(engine, 1);
    EXPECT_EQ(p->particleCount(), 10);
    // Six frames since play are 0.6 s, within the 1 s lifetime. The six after that bring it to 1.2
    // s, when all have expired.
    frames(engine, 5);
    EXPECT_FALSE(p->isStopped()) << "particles still alive";
    frames(engine, 6);
    EXPECT_EQ(p->particleCount(), 0);
    EXPECT_TRUE(p->isStopped());
}

TEST(ParticleSystemTest, StopLetsParticlesFinishUnlessCleared) {
    Engine engine;
    ParticleSystem* p = burst(engine);
    p->play();
    frames(engine, 2);
    p->stop();
    EXPECT_FALSE(p->isEmitting());
    EXPECT_FALSE(p->isStopped()) << "a burst still playing";
    // Twelve frames since play are 1.2 s, so the particles have died by their own age.
    frames(engine, 10);
    EXPECT_TRUE(p->isStopped());
    p->play();
    frames(engine, 1);
    // Passing true removes the live particles too, so the system is stopped at once, without
    // another frame.
    p->stop(true);
    EXPECT_TRUE(p->isStopped());
}

TEST(ParticleSystemTest, RewindGoesBackToTimeZeroWithoutParticles) {
    Engine engine;
    ParticleSystem* p = burst(engine);
    p->looping = true;
    p->emissionRate = 20;
    p->play();
    frames(engine, 3);
    ASSERT_GT(p->time(), 0.0f);
    ASSERT_GT(p->particleCount(), 0);
    p->rewind();
    EXPECT_EQ(p->time(), 0.0f);
    EXPECT_EQ(p->particleCount(), 0);
    EXPECT_TRUE(p->isEmitting()) << "a playing system plays on from time 0";
    frames(engine, 1);
    // Rewinding makes the burst due again: 10 from it plus 0.1 s × 20 a second.
    EXPECT_EQ(p->particleCount(), 10 + 2) << "the burst again, then 20 a second";
    // A stopped system stays stopped after a rewind.
    ParticleSystem* q = burst(engine);
    q->rewind();
    frames(engine, 1);
    EXPECT_TRUE(q->isStopped());
}

TEST(ParticleSystemTest, PlaybackSpeedScalesTheSimulation) {
    Engine engine;
    ParticleSystem* normal = burst(engine);
    ParticleSystem* fast = burst(engine);
    fast->playbackSpeed = 3;
    normal->play();
    fast->play();
    frames(engine, 5); // 0.5 s: the fast one's particles have lived 1.2 s, past their 1 s
    EXPECT_TRUE(fast->isStopped());
    EXPECT_FALSE(normal->isStopped());
    // The clock of the normal system has advanced 5 × 0.1 s, untouched by the speed of the other.
    EXPECT_NEAR(normal->time(), 0.5f, 1e-4f);
}

TEST(ParticleSystemTest, ParticlesMoveFallAndChangeOverLife) {
    Engine engine;
    ParticleSystem* p = burst(engine, 1);
    p->gameObject()->transform().setPosition(Vec3(10, 5, 0));
    p->startSpeed = 2;
    p->spreadAngle = 0;
    p->gravity = 1;
    p->startSize = 1;
    p->endSize = 3;
    p->startColor = Color{1, 0, 0, 1};
    p->endColor = Color{0, 0, 1, 0};
    p->play();
    p->simulate(0); // emits the burst
    ASSERT_EQ(p->particleCount(), 1);
    EXPECT_EQ(p->particles()[0].position, Vec3(10, 5, 0));
    p->simulate(0.5f);
    const auto& q = p->particles()[0];
    // With no spread the particle flies straight ahead: speed 2 for 0.5 s covers 1 unit.
    EXPECT_NEAR(q.position.z, 1.0f, 1e-4f) << "along the object's forward";
    EXPECT_LT(q.position.y, 5.0f) << "gravity pulls down";
    // 0.5 s is half of the 1 s lifetime, so size is halfway from 1 to 3, and red and alpha are
    // halfway from 1 to 0.
    EXPECT_NEAR(p->sizeOf(q), 2.0f, 1e-4f);
    Color c = p->colorOf(q);
    EXPECT_NEAR(c.r, 0.5f, 1e-4f);
    EXPECT_NEAR(c.a, 0.5f, 1e-4f);
}

TEST(ParticleSystemTest, EmissionRespectsRateLoopAndMaximum) {
    Engine engine;
    auto* p = GameObject::create("Sparks")->addComponent<ParticleSystem>();
    p->emissionRate = 100;
    // The long lifetime keeps particles from expiring during the test, so the count depends on
    // emission and the cap alone.
    p->startLifetime = 10;
    p->maxParticles = 30;
    p->duration = 0.5f;
    p->burstCount = 0;
    p->play();
    p->simulate(0.1f);
    EXPECT_EQ(p->particleCount(), 10);
    // Another 100 particles would be due in this step, but the cap of 30 holds. Time runs from 0.1
    // to 1.1 s, past the cycle ends at 0.5 and 1.0.
    p->simulate(1.0f); // across two cycle ends
    EXPECT_EQ(p->particleCount(), 30) << "capped";
    EXPECT_TRUE(p->isEmitting()) << "looping";
    // Paused game time: nothing moves.
    float t = p->time();
    p->simulate(0.0f);
    EXPECT_EQ(p->time(), t);
}

} // namespace
} // namespace nc
