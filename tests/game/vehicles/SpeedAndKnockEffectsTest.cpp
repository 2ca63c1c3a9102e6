/*
 * Checks the feedback a player gets from knocks and from speed. A collision goes to the car's
 * ImpactEffect, which turns the closing speed into a severity, and that into sparks, a glow and a
 * flash level; HitFlash then shows the level as a mesh round the picture. SpeedStreaks draws its
 * quads from the car's velocity. The rule tests call static functions and need no scene, while the
 * others must run startEffects first. Collisions are handed over directly, but the two meshes
 * change only as engine frames run.
 */
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "game/vehicles/VehicleFixture.h"
#include "race/Layers.h"
#include "vehicles/CameraController.h"
#include "vehicles/HitFlash.h"
#include "vehicles/ImpactEffect.h"
#include "vehicles/SpeedStreaks.h"

using namespace nc;
using namespace nc::test;

namespace {

// The player's hand-built car with the knock effect, and the race camera
// chasing it with the streaks and the flash.
struct EffectsTest : VehicleTest {
    // These stay null until startEffects has run, and the fixture never deletes them.
    ImpactEffect* impact = nullptr;
    CameraController* chase = nullptr;
    SpeedStreaks* streaks = nullptr;
    HitFlash* flash = nullptr;
    GameObject* opponent = nullptr;

    void startEffects() {
        startWithCar();
        // A fatal assertion ends only the function it stands in, so a failed setup has to be
        // checked for here and again by each test after startEffects.
        if (HasFatalFailure()) return;
        impact = car->addComponent<ImpactEffect>();
        auto burst = [&](const char* name) {
            auto* p = GameObject::create(name, car)->addComponent<ParticleSystem>();
            // With no start on awake and no steady emission, every particle counted later comes
            // from a knock. A lifetime of 0.5 s is about 30 frames, which the 40-frame wait in the
            // knock test outlasts.
            p->playOnAwake = false;
            p->emissionRate = 0;
            p->maxParticles = 200;
            p->startLifetime = 0.5f;
            return p;
        };
        impact->sparks = burst("Sparks");
        impact->glow = burst("Glow");
        GameObject* camObject = game->maincam->gameObject();
        chase = camObject->addComponent<CameraController>();
        chase->game = game;
        chase->setTarget(&car->transform());
        // Neither the flash nor the streaks are given the car or its knock effect here; they are
        // wired to the chase camera, whose target is the car.
        flash = GameObject::create("HitFlash", camObject)->addComponent<HitFlash>();
        flash->cameraController = chase;
        flash->camera = game->maincam;
        streaks = GameObject::create("SpeedStreaks")->addComponent<SpeedStreaks>();
        streaks->cameraController = chase;
        opponent = GameObject::create("Opponent");
        opponent->setLayer(Layers::ENEMY);
        opponent->addComponent<BoxCollider>();
    }
    // A knock from `other` closing at `speed` straight into the car's left side.
    Collision knockFrom(GameObject* other, float speed) {
        Collision c = contactWith(other, {Vec3(-0.9f, 0.5f, 0)});
        // The normal and the relative velocity both point along +x, so the closing speed is
        // exactly `speed`: (6, 0, 0) along (1, 0, 0) gives 6.
        c.contacts[0].normal = Vec3(1, 0, 0);
        c.relativeVelocity = Vec3(speed, 0, 0);
        return c;
    }
    void frame() { engine->runFrame(FRAME); }
    void frames(int n) {
        for (int k = 0; k < n; ++k)
            frame();
    }
    // The tests use the result without a null check, so the component's object must carry a mesh
    // renderer.
    MeshRenderer* renderer(Component* on) { return on->gameObject()->getComponent<MeshRenderer>(); }
};

} // namespace

TEST(ImpactEffectRules, SeverityAndSparksGrowWithTheKnock) {
    EXPECT_EQ(ImpactEffect::severity(0), 0.0f);
    EXPECT_EQ(ImpactEffect::severity(ImpactEffect::MIN_IMPACT - 0.1f), 0.0f) << "a touch is no knock";
    EXPECT_EQ(ImpactEffect::severity(ImpactEffect::FULL_IMPACT), 1.0f);
    EXPECT_EQ(ImpactEffect::severity(80), 1.0f);
    EXPECT_EQ(ImpactEffect::sparkCount(0), 0);
    EXPECT_EQ(ImpactEffect::sparkCount(1), ImpactEffect::MAX_SPARKS);
    float last = 0;
    int lastSparks = 0;
    // Each step must be strictly greater than the last. So 2 m/s must already give at least one
    // spark, and severity may not reach its maximum by 9 m/s, or 14 could not exceed it.
    for (float v : {2.0f, 5.0f, 9.0f, 14.0f}) {
        float s = ImpactEffect::severity(v);
        EXPECT_GT(s, last) << v;
        EXPECT_GT(ImpactEffect::sparkCount(s), lastSparks) << v;
        last = s;
        lastSparks = ImpactEffect::sparkCount(s);
    }
}

TEST_F(EffectsTest, AKnockSpawnsSparksAndAFlashScaledByItsSpeed) {
    startEffects();
    ASSERT_FALSE(HasFatalFailure());
    // Sliding along the contact is no knock: only the closing speed counts.
    Collision glancing = knockFrom(opponent, 0);
    // This motion is at a right angle to the normal, so none of its 20 m/s closes the gap.
    glancing.relativeVelocity = Vec3(0, 0, 20);
    EXPECT_EQ(ImpactEffect::closingSpeed(glancing), 0.0f);

    impact->onCollisionEnter(knockFrom(opponent, 6));
    // The count and the flash are read before any frame runs, so nothing has faded or expired and
    // exact values can be expected.
    int soft = impact->sparks->particleCount();
    float softFlash = impact->flash();
    EXPECT_EQ(soft, ImpactEffect::sparkCount(ImpactEffect::severity(6)));
    EXPECT_EQ(impact->glow->particleCount(), 1);
    EXPECT_NEAR(softFlash, ImpactEffect::severity(6), 1e-5f);
    EXPECT_EQ(impact->sparks->particles()[0].position, Vec3(-0.9f, 0.5f, 0)) << "from the point of contact";

    frames(40); // everything from the first knock is gone
    EXPECT_EQ(impact->flash(), 0.0f);
    EXPECT_EQ(impact->sparks->particleCount(), 0);
    impact->onCollisionEnter(knockFrom(opponent, 20));
    EXPECT_GT(impact->sparks->particleCount(), soft);
    EXPECT_GT(impact->flash(), softFlash);
    EXPECT_GT(impact->glow->startSize, ImpactEffect::MIN_GLOW_SIZE);
}

TEST_F(EffectsTest, RoadGroundTouchesAndOtherCarsRaiseNothing) {
    startEffects();
    ASSERT_FALSE(HasFatalFailure());
    // At 20 m/s these contacts would be hard knocks, so only the layer can be what rules them out.
    for (int layer : {Layers::ROAD, Layers::GROUND}) {
        GameObject* ground = GameObject::create("Ground");
        ground->setLayer(layer);
        impact->onCollisionEnter(knockFrom(ground, 20));
    }
    impact->onCollisionEnter(knockFrom(opponent, 1.0f)); // a touch
    EXPECT_EQ(impact->knocks(), 0);
    EXPECT_EQ(impact->sparks->particleCount(), 0);
    // An opponent's car has no knock effect of its own.
    GameObject* other = buildCar("Enemy");
    // Passing false sets the car up as an opponent's, and this alone must keep its effect from
    // counting a hard knock.
    other->getComponent<CarData>()->initCar(false);
    ImpactEffect* theirs = other->addComponent<ImpactEffect>();
    theirs->onCollisionEnter(knockFrom(opponent, 20));
    EXPECT_EQ(theirs->knocks(), 0);
}

TEST_F(EffectsTest, TheFlashGlowsRoundThePictureAndTheCameraStaysPut) {
    startEffects();
    ASSERT_FALSE(HasFatalFailure());
    frames(2);
    EXPECT_FALSE(renderer(flash)->enabled());
    impact->onCollisionEnter(knockFrom(opponent, 30));
    // The knock only raises the level on the car; a frame has to run before the flash's renderer
    // and mesh follow it.
    frame();
    EXPECT_TRUE(renderer(flash)->enabled());
    EXPECT_GT(flash->shown(), 0.5f);
    const Mesh& m = *renderer(flash)->mesh;
    // These checks rely on the vertex order: index 0 lies on the outer edge and index 4 on the
    // inner one, where the colour has faded to nothing.
    EXPECT_NEAR(m.colors[0].a, HitFlash::EDGE_ALPHA * flash->shown(), 1e-5f) << "bright at the edge";
    EXPECT_EQ(m.colors[4].a, 0.0f) << "clear towards the middle";
    // The chase keeps its place: 1 m over the car, `distance` behind it.
    Vec3 cam = chase->transform().position(), at = car->transform().position();
    EXPECT_NEAR(cam.y, at.y + CameraController::HEIGHT, 1e-4f);
    // The distance is measured flat, in x and z, so the camera's height does not add to it.
    EXPECT_NEAR(glm::length(Vec2(cam.x - at.x, cam.z - at.z)), chase->distance, 1e-3f);
    frames(30);
    EXPECT_FALSE(renderer(flash)->enabled()) << "short";
}

TEST(SpeedStreakRules, StrongerAndLongerWithSpeed) {
    EXPECT_EQ(SpeedStreaks::strength(0), 0.0f);
    EXPECT_EQ(SpeedStreaks::strength(SpeedStreaks::SHOW_SPEED), 0.0f);
    EXPECT_EQ(SpeedStreaks::strength(SpeedStreaks::FULL_SPEED), 1.0f);
    // The speedometer shows three times the speed in m/s. The comparison is strict, so the lower
    // speed must stay short of full strength.
    EXPECT_LT(SpeedStreaks::strength(33.3f), SpeedStreaks::strength(83.3f))
        << "100 and 250 on the speedometer";
    EXPECT_LT(SpeedStreaks::length(33.3f), SpeedStreaks::length(83.3f));
    EXPECT_EQ(SpeedStreaks::length(1000), SpeedStreaks::MAX_LENGTH);
}

TEST_F(EffectsTest, StreaksShowAtSpeedStretchedAlongTheWay) {
    startEffects();
    ASSERT_FALSE(HasFatalFailure());
    body->setVelocity(Vec3(0, 0, 5));
    frames(3);
    EXPECT_FALSE(renderer(streaks)->enabled()) << "none at town speed";
    body->setVelocity(Vec3(0, 0, 60));
    frames(3);
    ASSERT_TRUE(renderer(streaks)->enabled());
    EXPECT_FLOAT_EQ(streaks->shownSpeed(), 60);
    const Mesh& m = *renderer(streaks)->mesh;
    // Each streak has four vertices: streak k starts at k * 4, with two at the head followed by
    // two at the tail. Changing that order breaks the midpoints below.
    ASSERT_EQ(m.positions.size(), static_cast<size_t>(streaks->count) * 4);
    Vec3 carAt = car->transform().position();
    int ahead = 0;
    for (int k = 0; k < streaks->count; ++k) {
        Vec3 head = (m.positions[k * 4] + m.positions[k * 4 + 1]) * 0.5f;
        Vec3 tail = (m.positions[k * 4 + 2] + m.positions[k * 4 + 3]) * 0.5f;
        // The car drives along +z, so a streak's whole length shows in z and its two ends share
        // the same x.
        EXPECT_NEAR(head.z - tail.z, SpeedStreaks::length(60), 1e-3f) << "along the car's way";
        EXPECT_NEAR(head.x, tail.x, 1e-3f);
        EXPECT_GT(std::fabs(head.x - carAt.x), 1.5f) << "never through the car";
        ahead += head.z > carAt.z;
        EXPECT_EQ(m.colors[k * 4 + 2].a, 0.0f) << "the tail fades out";
    }
    // More than half must lie ahead of the car, where the chase camera looks: of 24 streaks, at
    // least 13.
    EXPECT_GT(ahead, streaks->count / 2);
}
