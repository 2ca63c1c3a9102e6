/*
 * Checks the car prefabs in two ways: as assembled objects, through their paths, references, size
 * limits and paint, and as vehicles under simulated physics. The first kind instantiates cars by
 * roster number and reads their parts without running a frame. In the driving tests time passes
 * through run, runUntil or runFrame, and the steps build on one another: a step starts from the
 * speed, heading and torque the one before left behind, so they cannot be reordered freely.
 */
#include "content/cars/CarDriveFixture.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/WheelCollider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TextMesh.h"
#include "race/CarManager.h"
#include "vehicles/LightBlastController.h"

#include <set>

using namespace nc;
using namespace nc::test;

namespace {

// Adds up the near meshes and leaves lodMesh out, so the total is the full-detail cost and does
// not depend on a camera. A renderer without a mesh adds nothing.
size_t triangles(GameObject* root) {
    size_t n = 0;
    for (MeshRenderer* r : root->getComponentsInChildren<MeshRenderer>(true))
        if (r->mesh) n += r->mesh->triangleCount();
    return n;
}

} // namespace

TEST_F(CarDriveTest, EveryPrefabIsRegisteredUnderTheRosterPath) {
    std::set<std::string> paths;
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    for (const std::string& p : engine->resources().prefabPaths())
        if (p.rfind("Prefabs/Cars/", 0) == 0) paths.insert(p);
    EXPECT_EQ(paths.size(), 11u);
    for (int car = 0; car <= GameData::OTO; ++car)
        EXPECT_TRUE(engine->resources().hasPrefab(BaseCarManager::getCarPrefab(car))) << car;
    // A car number outside the roster still gets a car.
    EXPECT_TRUE(engine->resources().hasPrefab(BaseCarManager::getCarPrefab(42)));
}

TEST_F(CarDriveTest, EveryPrefabInstantiatesWithAllReferencesSet) {
    for (int car = 0; car <= GameData::OTO; ++car) {
        SCOPED_TRACE("car " + std::to_string(car));
        GameObject* root =
            engine->resources().instantiate(content::carPrefabPath(car), Vec3(car * 20.0f, 0, 0));
        ASSERT_NE(root, nullptr);
        CarData* d = root->getComponent<CarData>();
        ASSERT_NE(d, nullptr);
        WheelCollider* wheels[4] = {d->wheelFL, d->wheelFR, d->wheelRL, d->wheelRR};
        Transform* models[4] = {d->wheelFLtrans, d->wheelFRtrans, d->wheelRLtrans, d->wheelRRtrans};
        for (int i = 0; i < 4; ++i) {
            ASSERT_NE(wheels[i], nullptr);
            ASSERT_NE(models[i], nullptr);
            EXPECT_NE(wheels[i]->gameObject(), root) << "wheel colliders sit on child objects";
            EXPECT_EQ(wheels[i]->gameObject()->parent(), root);
            EXPECT_NE(models[i]->gameObject()->getComponent<MeshRenderer>(), nullptr);
            // Both arrays run FL, FR, RL, RR, so an even index is a left wheel and the first two
            // are the front axle. Index 2 is rear left: its x must be negative and its z must not
            // be positive. Reordering the arrays breaks this.
            bool left = i % 2 == 0, front = i < 2;
            EXPECT_EQ(wheels[i]->transform().localPosition().x < 0, left);
            EXPECT_EQ(wheels[i]->transform().localPosition().z > 0, front);
        }
        EXPECT_NEAR(d->wheelFL->transform().localPosition().z, d->wheelFR->transform().localPosition().z,
                    1e-5f);
        ASSERT_NE(d->nitro, nullptr);
        EXPECT_FALSE(d->nitro->activeSelf());
        ASSERT_NE(d->sparkLeft, nullptr);
        ASSERT_NE(d->sparkRight, nullptr);
        EXPECT_FALSE(d->sparkLeft->activeSelf());
        EXPECT_FALSE(d->sparkRight->activeSelf());
        EXPECT_LT(d->sparkLeft->transform().localPosition().x, 0);
        EXPECT_GT(d->sparkRight->transform().localPosition().x, 0);
        ASSERT_NE(d->carInfo, nullptr);
        EXPECT_GT(d->carInfo->transform().localPosition().y, 1.5f) << "the label floats above the roof";
        ASSERT_NE(d->lightBlast, nullptr);
        for (ParticleSystem* p : {d->lightBlast->holyBlast, d->lightBlast->glow, d->lightBlast->ray,
                                  d->lightBlast->sparkles, d->lightBlast->ring})
            EXPECT_NE(p, nullptr);
        RigidBody* rb = root->getComponent<RigidBody>();
        ASSERT_NE(rb, nullptr);
        EXPECT_GE(rb->mass(), 1400);
        EXPECT_LE(rb->mass(), 1700);
        EXPECT_LT(d->centerOfMass.y, 0.5f) << "centre of mass low, under the wheel hubs";
        EXPECT_NE(root->getComponent<BoxCollider>(), nullptr);
        EXPECT_LT(triangles(root), 2000u);
        EXPECT_GT(triangles(root), 300u);
    }
}

TEST_F(CarDriveTest, PaintIsOneSharedMaterialPerModel) {
    GameObject* a = engine->resources().instantiate(content::carPrefabPath(3));
    GameObject* b = engine->resources().instantiate(content::carPrefabPath(3), Vec3(10, 0, 0));
    GameObject* c = engine->resources().instantiate(content::carPrefabPath(4), Vec3(20, 0, 0));
    // Hands back the material itself, so the comparisons below test identity: two separate
    // materials of the same colour would not pass as shared.
    auto paintOf = [](GameObject* car) {
        return car->transform().find("Body")->gameObject()->getComponent<MeshRenderer>()->material;
    };
    EXPECT_EQ(paintOf(a), content::carPaintMaterial(3));
    EXPECT_EQ(paintOf(b), content::carPaintMaterial(3));
    EXPECT_EQ(paintOf(c), content::carPaintMaterial(4));
    EXPECT_NE(paintOf(a), paintOf(c));
    content::carPaintMaterial(3)->setColor(GameData::GetCarColor(6));
    EXPECT_EQ(paintOf(b)->color(), GameData::GetCarColor(6))
        << "repainting the material repaints every instance";
    // One step past either end of the roster falls back to the BENTLEY_V8 paint.
    EXPECT_EQ(content::carPaintMaterial(-1), content::carPaintMaterial(GameData::BENTLEY_V8));
    EXPECT_EQ(content::carPaintMaterial(11), content::carPaintMaterial(GameData::BENTLEY_V8));
}

TEST_F(CarDriveTest, ElevenDistinctBodies) {
    // A body's fingerprint is its vertex count with its length, top and right edge in whole
    // centimetres. The casts cut off the fraction, so a length of 4.537 m becomes 453. Two bodies
    // merge into one entry only if all four values match.
    std::set<std::tuple<size_t, int, int, int>> shapes;
    for (int car = 0; car <= GameData::OTO; ++car) {
        GameObject* root =
            engine->resources().instantiate(content::carPrefabPath(car), Vec3(car * 20.0f, 0, 0));
        auto mesh = root->transform().find("Body")->gameObject()->getComponent<MeshRenderer>()->mesh;
        Vec3 lo, hi;
        mesh->bounds(lo, hi);
        shapes.insert({mesh->vertexCount(), int((hi.z - lo.z) * 100), int(hi.y * 100), int(hi.x * 100)});
    }
    EXPECT_EQ(shapes.size(), 11u);
}

TEST_F(CarDriveTest, StandsOnItsWheelsAtRest) {
    for (int car : {0, 2, 9, 10}) {
        SCOPED_TRACE("car " + std::to_string(car));
        GameObject* root =
            engine->resources().instantiate(content::carPrefabPath(car), Vec3(car * 20.0f, 0, 0));
        // Gives the suspension time to settle before the pose is read. Cars from earlier rounds
        // are still in the scene, and the 20 m per car number keeps them from touching.
        run(1.5f);
        CarData* d = root->getComponent<CarData>();
        for (WheelCollider* w : {d->wheelFL, d->wheelFR, d->wheelRL, d->wheelRR})
            EXPECT_TRUE(w->isGrounded());
        EXPECT_NEAR(root->transform().position().y, 0, 0.05f) << "the wheel models touch the road";
        // The y of the up vector is the cosine of the tilt, so 0.999 allows about 2.5 degrees.
        EXPECT_GT(root->transform().up().y, 0.999f);
        EXPECT_LT(glm::length(root->getComponent<RigidBody>()->velocity()), 0.05f);
    }
}

TEST_F(CarDriveTest, AcceleratesBrakesTurnsAndReverses) {
    spawn(GameData::ASTON_MARTIN_DB9);
    // The weakest car: 530 per rear wheel.
    float t60 = runUntil(15, [&] { return speed() >= 60; });
    EXPECT_LT(t60, 8.0f) << "brisk: 0-60 m/s in a few seconds";
    run(3);
    EXPECT_NEAR(speed(), data->topSpeed, 1.0f) << "held at the top speed";
    EXPECT_GT(car->transform().position().z, 250) << "straight ahead";
    EXPECT_NEAR(car->transform().position().x, 0, 1.0f);

    // Steering right at speed turns the car toward +x without a spin.
    player->steeringOverride = 0.6f;
    Vec3 before = car->transform().forward();
    float minUp = 1;
    for (int i = 0; i < 120; ++i) {
        engine->runFrame(FRAME);
        // Keeps the worst tilt of the whole turn, since a car that leaned over and recovered would
        // look fine at the end.
        minUp = std::min(minUp, car->transform().up().y);
    }
    // For two level unit vectors the y of the cross product is the sine of the turn, positive
    // toward +x: from (0, 0, 1) to (0.5, 0, 0.87) it is 0.5, or 30 degrees. Past 90 degrees the
    // arcsine falls again, so a 120 degree turn would read as 60; keep that in mind when changing
    // the steering or the frame count.
    float turned = glm::degrees(std::asin(glm::cross(before, car->transform().forward()).y));
    EXPECT_GT(turned, 20) << "turns right";
    EXPECT_GT(minUp, 0.95f) << "stays flat";
    Vec3 v = body->velocity();
    // The angle between where the car moves and where its nose points. It has no sign, so a slide
    // to either side counts.
    float slip = glm::degrees(std::acos(glm::dot(glm::normalize(v), car->transform().forward())));
    EXPECT_LT(slip, 10) << "grips rather than slides";
    EXPECT_GT(speed(), 50) << "corners at speed";
    player->steeringOverride = -0.6f;
    run(2.0f);
    player->steeringOverride = 0.0f;

    // Brake: slows at more than 10 m/s² and turns to reverse at 10 m/s.
    player->UpdateTorque(true);
    float s0 = speed();
    float tb = runUntil(10, [&] { return data->isRunningBackward; });
    EXPECT_LT(tb, 6);
    // Mean deceleration from the start of braking to the switch to reverse at 10 m/s: from 80 m/s
    // in 5 s it would be 70 / 5 = 14.
    EXPECT_GT((s0 - 10) / tb, 10);
    run(2.0f);
    EXPECT_LT(forwardSpeed(), -5) << "reversing";
    player->UpdateTorque(false);
    run(3.0f);
    EXPECT_GT(forwardSpeed(), 10) << "forward again after the release";
}

TEST_F(CarDriveTest, StrongerCarsAccelerateHarderAndNitroRaisesTheTopSpeed) {
    ProfileManager::userProfile->CarProfile()[9].setAcceleration(5);
    ProfileManager::userProfile->CarProfile()[9].setSpeed(5);
    spawn(GameData::PORSCHE_911);
    float t60 = runUntil(15, [&] { return speed() >= 60; });
    // The same sprint as the DB9's above, in less than half the time allowed there.
    EXPECT_LT(t60, 3.5f);
    run(3);
    EXPECT_NEAR(speed(), 97, 1.0f);
    data->setNitroBar(100);
    data->activateNitro(true);
    player->UpdateTorque(false); // the nitro touch is released: the boosted torque applies
    // The car has just levelled out near 97, so reaching 140 takes the nitro and not merely more
    // road.
    float tn = runUntil(10, [&] { return speed() >= 140; });
    EXPECT_LT(tn, 5.0f);
    EXPECT_GT(car->transform().up().y, 0.99f);
}
