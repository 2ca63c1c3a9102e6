/*
 * Checks what the player sees and hears around a race: the chase camera, its shake, the countdown
 * flight, the sound volumes and an effect that travels with the car. Camera tests start the race
 * first, then call makeChase and setTarget, and step the engine frame by frame before they compare
 * positions. The flight test instead sets up its path before the first frame, so that it runs
 * during the countdown.
 */
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "game/race/RaceSceneFixture.h"
#include "vehicles/CameraController.h"
#include "vehicles/EffectController.h"

using namespace nc;
using namespace nc::test;

namespace {

struct PresentationTest : RaceSceneTest {
    CameraController* chase = nullptr;
    GameObject* car = nullptr;

    // Needs a built scene, because the controller is added to the object of the game's main
    // camera.
    void makeChase() {
        installPhysics(*engine);
        chase = game->maincam->gameObject()->addComponent<CameraController>();
        chase->game = game;
        chase->distance = 6;
        car = GameObject::create("Car");
        car->transform().setPosition(Vec3(200, 5, 100));
        car->transform().setEulerAngles(Vec3(20, 90, 0)); // pitched nose-up, facing +x
        RigidBody* body = car->addComponent<RigidBody>();
        // Without gravity the car keeps its height of 5, so the expected camera height does not
        // drift during long runs.
        body->setUseGravity(false);
        car->addComponent<BoxCollider>();
    }
};

} // namespace

TEST_F(PresentationTest, ChaseCameraSitsBehindAndAboveWithSmoothedYaw) {
    startRace();
    makeChase();
    chase->setTarget(&car->transform());
    EXPECT_NEAR(math::distance(chase->transform().position(), car->transform().position()), 0, 1e-4f)
        << "setTarget jumps to the car";
    runFor(5.0f); // long enough for the yaw to settle
    Vec3 cam = chase->transform().position();
    Vec3 target = car->transform().position();
    EXPECT_NEAR(cam.y, target.y + 1, 1e-3f) << "1 m above the car whatever its pitch";
    // The distance of 6 is measured on the ground plane only; the 1 m of height comes on top of
    // it.
    EXPECT_NEAR(glm::length(Vec2(cam.x - target.x, cam.z - target.z)), 6, 0.01f);
    EXPECT_LT(cam.x, target.x) << "behind a car facing +x";
    Vec3 look = chase->transform().forward();
    EXPECT_GT(glm::dot(look, math::normalizeSafe(target - cam)), 0.9999f);

    // Turning the car: the camera's yaw follows at 3 per second, not at once.
    car->transform().setEulerAngles(Vec3(0, 180, 0));
    // One frame at 3 per second covers about 3/60 of the 90 degree turn, or 4.5 degrees, so the
    // yaw should be near 94.5. The bounds rule out both a camera that stands still and one that
    // snaps to 180.
    engine->runFrame(FRAME);
    float yaw = chase->transform().eulerAngles().y;
    EXPECT_GT(yaw, 90.5f);
    EXPECT_LT(yaw, 100.0f);
}

TEST_F(PresentationTest, ShakeOnlyAboveTwentyMetresPerSecondAtFullSpeed) {
    startRace();
    makeChase();
    chase->setTarget(&car->transform());
    RigidBody* body = car->getComponent<RigidBody>();
    struct Case {
        float speed;
        // The fast car appears at full speed and in slow motion, so the last case differs from the
        // second in time scale alone.
        float timeScale;
        bool shakes;
    } cases[] = {{19.9f, 1, false}, {60, 1, true}, {60, 0.2f, false}};
    for (const Case& c : cases) {
        Time::setTimeScale(c.timeScale);
        float worst = 0;
        for (int f = 0; f < 30; ++f) {
            // Position and velocity are set again before each frame, so the car neither drives off
            // nor slows down while the shake is measured.
            car->transform().setPosition(Vec3(200, 5, 100));
            body->setVelocity(Vec3(c.speed, 0, 0));
            engine->runFrame(FRAME);
            Vec3 cam = chase->transform().position();
            // A single frame's shake may happen to be close to zero, so the largest offset over 30
            // frames is judged.
            worst = std::max(worst, std::abs(cam.y - (car->transform().position().y + 1)));
        }
        if (c.shakes) {
            EXPECT_GT(worst, 0.0f) << c.speed;
            // At 60 m/s the limit is 0.0003 * 60 = 0.018 m, plus a small rounding allowance.
            EXPECT_LE(worst, 0.0003f * c.speed + 1e-4f);
        } else {
            EXPECT_LT(worst, 1e-4f) << c.speed << " at " << c.timeScale;
        }
    }
    // The time scale is static and would otherwise stay at 0.2 after this test.
    Time::setTimeScale(1);
}

TEST_F(PresentationTest, CountdownFlightFollowsTheCameraPath) {
    // Only the scene is built here, since start() would already run a frame before the camera has
    // its path.
    buildScene();
    chase = game->maincam->gameObject()->addComponent<CameraController>();
    chase->game = game;
    chase->speed = 10;
    Path* flight = GameObject::create("Flight")->addComponent<Path>();
    flight->defaultRadius = 1;
    flight->waypointList = {{true, 1, Vec3(0, 10, 0)}, {true, 1, Vec3(50, 10, 0)}};
    chase->path = flight;
    engine->runFrame(FRAME);
    EXPECT_NEAR(glm::length(chase->transform().position() - Vec3(0, 10, 0)), 0, 1e-3f)
        << "starts on its waypoint";
    runFor(1.0f);
    Vec3 p = chase->transform().position();
    // Sixty frames at 10 m/s make 10 m; the expected value is one frame's travel, 10/60 m, short
    // of that. The whole test takes about 2 s, well inside the countdown.
    EXPECT_NEAR(p.x, 10 - 1.0f / 6, 0.5f) << "flies at its speed";

    chase->path = nullptr;
    runFor(1.0f);
    EXPECT_EQ(chase->transform().position(), p) << "without a path the camera stays";
}

TEST_F(PresentationTest, SoundsDoNotRestartWhilePlayingAndTakeTheSetVolume) {
    start();
    ProfileManager::setttings->setSoundVolume(40);
    sounds->playItem();
    EXPECT_TRUE(sounds->getItem->isPlaying());
    EXPECT_FLOAT_EQ(sounds->getItem->volume, 0.4f);
    ProfileManager::setttings->setSoundVolume(100);
    // No frame has run since the first call, so the one second clip is still playing and the new
    // volume must not reach it.
    sounds->playItem();
    EXPECT_FLOAT_EQ(sounds->getItem->volume, 0.4f) << "a playing sound is left alone";
    sounds->playBrake();
    EXPECT_FLOAT_EQ(sounds->brake->volume, 1.0f);
    sounds->getItem->stop();
    ProfileManager::setttings->setSoundVolume(0);
    sounds->playItem();
    EXPECT_TRUE(sounds->getItem->isPlaying()) << "volume 0 still starts the sound, silently";
    EXPECT_FLOAT_EQ(sounds->getItem->volume, 0.0f);
    sounds->playEngine();
    sounds->stopEngine();
    EXPECT_FALSE(sounds->engine->isPlaying());
}

TEST_F(PresentationTest, EffectTravelsWithTheFollowedCarAtItsOwnHeight) {
    startRace();
    makeChase();
    chase->setTarget(&car->transform());
    GameObject* rain = GameObject::create("Rain");
    rain->transform().setPosition(Vec3(0, 40, 0));
    rain->addComponent<EffectController>()->cameraController = chase;
    engine->runFrame(FRAME);
    // x and z come from the car at (200, 5, 100), while y stays at the effect's own 40.
    EXPECT_EQ(rain->transform().position(), Vec3(200, 40, 100));
}
