/*
 * Places a chase camera behind a floating car and checks how far back it sits when something
 * stands between them. Tests first give the camera its target, then run frames and read the result
 * through behind(), the camera's distance along x. Solid barriers must pull the camera in within
 * one frame and let it out gradually, while other cars and triggers must leave it alone. The last
 * test covers the first frame after the camera is handed over from another position.
 */
#include "vehicles/CameraController.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "game/race/RaceSceneFixture.h"
#include "race/Layers.h"

using namespace nc;
using namespace nc::test;

namespace {

// The chase camera behind a car at (200, 5, 100) facing +x, 6 m back: its
// place is (194, 6, 100) when nothing is in the way.
struct ChaseCameraTest : RaceSceneTest {
    CameraController* chase = nullptr;
    GameObject* car = nullptr;
    const Vec3 carAt{200, 5, 100};

    void SetUp() override {
        RaceSceneTest::SetUp();
        startRace();
        // A fatal assertion inside a helper only leaves that helper, so without this check the
        // set-up would go on with a race that failed to start.
        if (HasFatalFailure()) return;
        installPhysics(*engine);
        chase = game->maincam->gameObject()->addComponent<CameraController>();
        chase->game = game;
        chase->distance = 6;
        car = GameObject::create("Car");
        car->transform().setPosition(carAt);
        car->transform().setEulerAngles(Vec3(0, 90, 0));
        RigidBody* body = car->addComponent<RigidBody>();
        // Nothing holds the car up here; with gravity it would fall and carAt would no longer be
        // its position.
        body->setUseGravity(false);
        car->addComponent<BoxCollider>()->setSize(Vec3(1.8f, 1.2f, 4.4f));
        car->setLayer(Layers::PLAYER);
    }

    // A static box, a barrier unless told otherwise.
    static GameObject* box(const Vec3& centre, const Vec3& size, int layer = Layers::BARRIER) {
        GameObject* o = GameObject::create("Wall");
        o->transform().setPosition(centre);
        o->addComponent<BoxCollider>()->setSize(size);
        o->setLayer(layer);
        return o;
    }
    Vec3 cam() const { return chase->transform().position(); }
    float behind() const { return carAt.x - cam().x; }
    // Whether the straight line from the camera to the car crosses `wall`.
    bool lineCrosses(GameObject* wall) const {
        Vec3 to = carAt - cam();
        RaycastHit hit;
        // The direction is not normalised, so the reach is passed separately and ends at the car's
        // centre. A hit on anything but `wall`, such as the car's own collider, counts as a clear
        // line.
        return Physics::raycast(cam(), to, glm::length(to), hit) && hit.gameObject() == wall;
    }
};

} // namespace

TEST_F(ChaseCameraTest, ComesInFrontOfABoxBetweenItAndTheCarAndEasesBackOut) {
    chase->setTarget(&car->transform());
    runFor(0.5f);
    ASSERT_NEAR(behind(), 6, 1e-3f);

    // Both walls span x 196 to 197, between the camera's resting x of 194 and the car. The first
    // covers z 95 to 105 and blocks the line at z 100; the second starts at z 100.2, so the line
    // itself misses it by 0.2 m.
    struct Case {
        const char* what;
        Vec3 centre, size;
    };
    // Across the line; and beside it, where only the edge of the picture would enter it.
    for (const Case& c : {Case{"across", Vec3(196.5f, 6, 100), Vec3(1, 6, 10)},
                          Case{"beside", Vec3(196.5f, 6, 102.7f), Vec3(1, 6, 5)}}) {
        SCOPED_TRACE(c.what);
        GameObject* wall = box(c.centre, c.size);
        engine->runFrame(FRAME);
        EXPECT_GT(cam().x, 197.0f + 0.2f) << "in front of the wall at once";
        EXPECT_NEAR(cam().y, carAt.y + 1, 1e-4f);
        EXPECT_NEAR(cam().z, carAt.z, 1e-3f) << "on the line to the car";
        EXPECT_FALSE(lineCrosses(wall));
        runFor(1.0f);
        EXPECT_GT(cam().x, 197.2f) << "and stays there";

        wall->setActive(false);
        float before = behind();
        engine->runFrame(FRAME);
        EXPECT_GT(behind(), before) << "moving out again";
        EXPECT_LT(behind(), 6 - 0.5f) << "not in one jump";
        runFor(3.0f);
        // The full distance must be restored here, because the next case also starts from 6 m.
        EXPECT_NEAR(behind(), 6, 1e-3f) << "back at its distance";
        GameObject::destroy(wall);
        engine->runFrame(FRAME);
    }
}

TEST_F(ChaseCameraTest, CarsAndTriggersBetweenDoNotPullItIn) {
    chase->setTarget(&car->transform());
    // Both boxes cross the camera's line at y 6, so a barrier in either place would pull the
    // camera in.
    GameObject* other = box(Vec3(196.5f, 6, 100), Vec3(1.8f, 1.2f, 4.4f), Layers::ENEMY);
    other->addComponent<RigidBody>()->setUseGravity(false);
    GameObject* gate = box(Vec3(195.5f, 6, 100), Vec3(1, 6, 10), Layers::CHECKPOINT);
    gate->getComponent<BoxCollider>()->setTrigger(true);
    runFor(0.5f);
    EXPECT_NEAR(behind(), 6, 1e-3f);
}

TEST_F(ChaseCameraTest, HandoverFromTheFlightStartsBehindTheCar) {
    // The flight ends in front of the grid, looking back at it.
    chase->transform().setPosition(Vec3(230, 12, 100));
    chase->transform().lookAt(carAt);
    chase->setTarget(&car->transform());
    engine->runFrame(FRAME);
    EXPECT_NEAR(behind(), 6, 1e-3f) << "the first chase frame is behind the car, not swinging round it";
    EXPECT_NEAR(cam().z, carAt.z, 1e-3f);
}
