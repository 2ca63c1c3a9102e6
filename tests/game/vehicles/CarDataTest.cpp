/*
 * Checks the car's driving rules by calling its methods directly, mostly without running frames,
 * so that physics does not alter the numbers between a call and its check. Tests begin with
 * startWithCar, after which upgrades reach the car only through another initCar. Pedal calls such
 * as runningForward and runningBackward record what the driver wants, and a later controlCar step
 * turns that into wheel torque, braking, steering and speed limiting. Contacts, pickups and the
 * race state are fed in the same direct way, and opponents are built beside the player's car to
 * show where their rules differ.
 */
#include "game/vehicles/VehicleFixture.h"

using namespace nc;
using namespace nc::test;

namespace {

struct CarDataTest : VehicleTest {
    // Changes the stored profile only; a car already set up keeps its old numbers until initCar
    // reads the profile again.
    void setUpgrades(int car, int acceleration, int speed, int handling, int nitro) {
        nc::CarProfile& p = ProfileManager::userProfile->CarProfile()[car];
        p.setAcceleration(acceleration);
        p.setSpeed(speed);
        p.setHandling(handling);
        p.setNitro(nitro);
    }
    // One driving step at this velocity.
    void stepAt(Vec3 velocity) {
        // The velocity is set just before the step, so the rules see exactly this value, with no
        // drag or collision in between.
        body->setVelocity(velocity);
        data->controlCar();
    }
};

} // namespace

TEST_F(CarDataTest, StatTableTurnsUpgradesIntoPhysicsNumbers) {
    struct Row {
        int car, acceleration, speed, handling, nitro;
        float topSpeed, torque, nitroRate, handlingValue;
    };
    const Row rows[] = {
        {0, 0, 0, 0, 0, 61, 530, 18, 0.040f},  {1, 1, 2, 3, 4, 67, 650, 13, 0.048f},
        {4, 5, 0, 0, 0, 72, 1200, 14, 0.060f}, {9, 5, 5, 5, 5, 97, 1450, 4, 0.090f},
        {8, 0, 3, 0, 1, 90, 900, 9, 0.080f},
    };
    startWithCar();
    for (const Row& r : rows) {
        setUpgrades(r.car, r.acceleration, r.speed, r.handling, r.nitro);
        // The selection has to precede initCar(true), which takes its numbers from the selected
        // car's profile.
        ProfileManager::userProfile->setSelectedCar(r.car);
        data->initCar(true);
        EXPECT_FLOAT_EQ(data->initialTopSpeed, r.topSpeed) << "car " << r.car;
        EXPECT_FLOAT_EQ(data->initialMaxTorque, r.torque) << "car " << r.car;
        EXPECT_FLOAT_EQ(data->NitroRate(), r.nitroRate) << "car " << r.car;
        EXPECT_NEAR(data->handling, r.handlingValue, 1e-6f) << "car " << r.car;
        EXPECT_FLOAT_EQ(data->topSpeed, r.topSpeed) << "initCar copies the limits";
        EXPECT_FLOAT_EQ(data->maxTorque, r.torque);
    }
}

TEST_F(CarDataTest, NitroBarClampsAndTheBoostStartsItFull) {
    startWithCar();
    data->setNitroBar(130);
    EXPECT_FLOAT_EQ(data->NitroBar(), 100);
    data->setNitroBar(-5);
    EXPECT_FLOAT_EQ(data->NitroBar(), 0);
    data->setNitroBar(42.5f);
    EXPECT_FLOAT_EQ(data->NitroBar(), 42.5f);

    EXPECT_FLOAT_EQ(data->NitroBar(), 42.5f);
    GameData::isNitroFull = true;
    // The bar is emptied first so that a full bar afterwards can only come from initCar.
    data->setNitroBar(0);
    data->initCar(true);
    EXPECT_FLOAT_EQ(data->NitroBar(), 100);
}

TEST_F(CarDataTest, NitroNeedsTenChargeAndMovesTheCamera) {
    startWithCar();
    Camera* cam = data->cam;
    ASSERT_NE(cam, nullptr) << "the main camera is found when the car starts";
    auto* blur = cam->gameObject()->addComponent<MotionBlurEffect>();
    // Starts disabled so that activateNitro alone can account for it being enabled later.
    blur->setEnabled(false);
    cam->fieldOfView = 60;

    // Just under the threshold of 10 the request is refused entirely: limits, camera and the
    // player's flag all stay as they were.
    data->setNitroBar(9.99f);
    data->activateNitro(true);
    EXPECT_FALSE(data->IsNitroUsing());
    EXPECT_FLOAT_EQ(data->topSpeed, 61);
    EXPECT_FLOAT_EQ(cam->fieldOfView, 60);
    EXPECT_FALSE(player->isNitroUsed);

    data->setNitroBar(10);
    data->activateNitro(true);
    EXPECT_TRUE(data->IsNitroUsing());
    // Nitro multiplies both limits by 1.5: 61 becomes 91.5 and 530 becomes 795.
    EXPECT_FLOAT_EQ(data->topSpeed, 91.5f);
    EXPECT_FLOAT_EQ(data->maxTorque, 795);
    EXPECT_TRUE(data->nitro->activeSelf());
    EXPECT_TRUE(blur->enabled());
    // The view widens toward 80 by half the remaining way: 60 to 70, then 70 to 75. Switching off
    // heads back to 60 by the same rule, so 75 becomes 67.5.
    EXPECT_FLOAT_EQ(cam->fieldOfView, 70);
    EXPECT_TRUE(player->isNitroUsed);
    data->activateNitro(true);
    EXPECT_FLOAT_EQ(cam->fieldOfView, 75) << "each call moves half the remaining way";

    // `torque` is a separate copy of `maxTorque`, refreshed by runningForward. Activating or
    // ending nitro changes only the limit, so the copy can lag behind it in both directions.
    data->runningForward();
    EXPECT_FLOAT_EQ(data->torque, 795) << "the boosted torque arrives with the next release";
    data->activateNitro(false);
    EXPECT_FALSE(data->IsNitroUsing());
    EXPECT_FLOAT_EQ(cam->fieldOfView, 67.5f);
    EXPECT_FALSE(blur->enabled());
    EXPECT_FALSE(data->nitro->activeSelf());
    EXPECT_FLOAT_EQ(data->topSpeed, 61);
    EXPECT_FLOAT_EQ(data->maxTorque, 530);
    EXPECT_FLOAT_EQ(data->torque, 795) << "torque keeps the boost until the next runningForward";
    EXPECT_TRUE(player->isNitroUsed) << "stays set for the race";
}

TEST_F(CarDataTest, BrakeThenReverseSwitchesAtTenMetresPerSecond) {
    startWithCar();
    data->runningForward();
    // An arbitrary marker value, so that a step which leaves the motor torque alone can be told
    // from one which writes it.
    data->wheelRL->motorTorque = data->wheelRR->motorTorque = 123;

    data->runningBackward();
    stepAt(Vec3(0, 0, 10.01f));
    EXPECT_FALSE(data->isRunningBackward);
    // Braking applies twice the car's 530 torque to each rear wheel.
    EXPECT_FLOAT_EQ(data->wheelRL->brakeTorque, 1060);
    EXPECT_FLOAT_EQ(data->wheelRR->brakeTorque, 1060);
    EXPECT_FLOAT_EQ(data->wheelRL->motorTorque, 123) << "braking leaves the motor torque alone";
    EXPECT_TRUE(leftTrail->activeSelf());
    EXPECT_TRUE(rightTrail->activeSelf());

    // At exactly 10 the step only releases the brake and sets the reverse flag. The motor still
    // holds 123, and the step after it writes -530.
    stepAt(Vec3(0, 0, 10.0f));
    EXPECT_TRUE(data->isRunningBackward);
    EXPECT_FLOAT_EQ(data->wheelRL->brakeTorque, 0);
    EXPECT_FLOAT_EQ(data->wheelRL->motorTorque, 123) << "reversing starts with the next step";

    stepAt(Vec3(0, 0, 3.0f));
    EXPECT_FLOAT_EQ(data->wheelRL->motorTorque, -530);
    EXPECT_FLOAT_EQ(data->wheelRR->motorTorque, -530);

    data->runningForward();
    EXPECT_FALSE(data->isBrake);
    EXPECT_FALSE(data->isRunningBackward);
    EXPECT_FLOAT_EQ(data->torque, 530);
    stepAt(Vec3(0, 0, 3.0f));
    EXPECT_FLOAT_EQ(data->wheelRL->motorTorque, 530);
    EXPECT_FALSE(leftTrail->activeSelf()) << "a step without the brake hides the trails";
    EXPECT_FALSE(rightTrail->activeSelf());
}

TEST_F(CarDataTest, SkidTrailsSitTwoMetresAheadOfTheRearWheelsContacts) {
    startWithCar();
    // The trails are placed while braking, so the car needs the brake request and a speed above
    // 10.
    data->runningBackward();
    stepAt(Vec3(0, 0, 30));
    WheelHit rl, rr;
    data->wheelRL->getGroundHit(rl);
    data->wheelRR->getGroundHit(rr);
    Vec3 ahead = car->transform().forward() * 2.0f;
    // The rear-left wheel places the right trail and the rear-right the left one.
    EXPECT_NEAR(glm::length(rightTrail->transform().position() - (rl.point + ahead)), 0, 1e-4f);
    EXPECT_NEAR(glm::length(leftTrail->transform().position() - (rr.point + ahead)), 0, 1e-4f);
}

TEST_F(CarDataTest, SoftSpeedCapAppliesFromExactlyTopSpeed) {
    startWithCar();
    data->runningForward();
    struct Case {
        float speed;
        float motor;
        float after;
    };
    // Below the top speed the motor drives; at and above it the motor is off
    // and 5 % of the excess goes.
    const Case cases[] = {{60.9f, 530, 60.9f}, {61.0f, 0, 61.0f}, {71.0f, 0, 70.5f}, {161.0f, 0, 156.0f}};
    for (const Case& c : cases) {
        // The 0.6 and 0.8 parts give a vector of length c.speed, so the cap must work on the whole
        // velocity and not on one axis.
        stepAt(Vec3(c.speed * 0.6f, 0, c.speed * 0.8f));
        EXPECT_FLOAT_EQ(data->wheelRL->motorTorque, c.motor) << c.speed;
        EXPECT_FLOAT_EQ(data->wheelRR->motorTorque, c.motor) << c.speed;
        Vec3 v = body->velocity();
        EXPECT_NEAR(glm::length(v), c.after, 1e-3f) << c.speed;
        EXPECT_NEAR(v.x / v.z, 0.75f, 1e-4f) << "the direction of travel is kept";
    }
}

TEST_F(CarDataTest, SteeringFallsFromLowToHighSteerWithSpeed) {
    startWithCar();
    data->runningForward();
    data->setAxis(-0.5f);
    struct Case {
        float speed, steer, rate;
    };
    // Full lock falls from 10° at rest to 3° at the top speed of 61, and half an axis gives half
    // of it. At 30.5 the rate is 0.5, the lock 6.5° and the angle -3.25°. Above the top speed the
    // rate goes on to 1.2 while the lock stays at 3°.
    const Case cases[] = {{0, -5, 0}, {30.5f, -3.25f, 0.5f}, {61, -1.5f, 1}, {73.2f, -1.5f, 1.2f}};
    for (const Case& c : cases) {
        stepAt(Vec3(0, 0, c.speed));
        EXPECT_NEAR(data->wheelFL->steerAngle, c.steer, 1e-4f) << c.speed;
        EXPECT_NEAR(data->wheelFR->steerAngle, c.steer, 1e-4f) << c.speed;
        EXPECT_NEAR(data->speedRate, c.rate, 1e-4f) << "not clamped";
        EXPECT_FLOAT_EQ(data->CurrentSpeed(), c.speed);
    }
}

TEST_F(CarDataTest, WheelModelsSpinWithSpeedAndBackwardWhenReversing) {
    startWithCar();
    Time::setTimeScale(0); // hold physics still: the frame's logic still runs with a zero frame time
    // This value is static and shared between cars, and initCar overwrites it, so it is set after
    // the car has started.
    CarData::ROTATION_SPEED = 10;
    data->speedRate = 1.5f;
    Quat before = data->wheelRLtrans->localRotation();
    data->update();
    // glm::angle gives a size without a sign. The direction shows only in the second check, where
    // reversing undoes the same 15° and brings the wheel back to `before`.
    float turned = glm::degrees(glm::angle(glm::inverse(before) * data->wheelRLtrans->localRotation()));
    EXPECT_NEAR(turned, 15, 1e-3f) << "faster than ROTATION_SPEED above top speed";
    data->isRunningBackward = true;
    data->update();
    turned = glm::degrees(glm::angle(glm::inverse(before) * data->wheelRLtrans->localRotation()));
    EXPECT_NEAR(turned, 0, 1e-3f);
}

TEST_F(CarDataTest, WheelSpinComesFromAnOrdinaryFrameEvenAfterALongLoadFrame) {
    startWithCar();
    // The frame the car is made in decides the spin per frame for the race.
    struct Case {
        float frame, spin;
    };
    // The spin is 1000 times the frame time, so 1/40 s gives 25. Frames of 0.25 s and 2 s are
    // treated as 1/60 s, which keeps a loading pause from setting a huge spin for the race.
    const Case cases[] = {
        {1.0f / 60, 1000.0f / 60}, {1.0f / 40, 25.0f}, {0.25f, 1000.0f / 60}, {2.0f, 1000.0f / 60}};
    CarData* other = buildCar("Enemy_1")->getComponent<CarData>();
    for (const Case& c : cases) {
        // The frame comes first because initCar reads the time of the latest one. An opponent's
        // initCar sets the shared spin too.
        engine->runFrame(c.frame);
        other->initCar(false);
        EXPECT_NEAR(CarData::ROTATION_SPEED, c.spin, 1e-3f) << "frame of " << c.frame << " s";
    }
}

TEST_F(CarDataTest, DirectionAssistNeedsSteeringBeyondPointTwo) {
    startWithCar();
    data->runningForward();
    cm->carInfo[0]->direction = Vec3(1, 0, 0); // the track runs toward +x
    const float handling = data->handling;
    for (float axis : {0.2f, -0.2f, 0.0f}) {
        // The assist turns the car itself, so the rotation is reset on each pass to keep the turns
        // from adding up.
        car->transform().setRotation(Quat(1, 0, 0, 0));
        data->setAxis(axis);
        stepAt(Vec3(0, 0, 20));
        EXPECT_NEAR(car->transform().eulerAngles().y, 0, 1e-3f) << axis;
    }
    for (float axis : {0.21f, -0.21f, 1.0f}) {
        car->transform().setRotation(Quat(1, 0, 0, 0));
        data->setAxis(axis);
        stepAt(Vec3(0, 0, 20));
        // The normalised blend of 0° and 90° by `handling`.
        Quat expected =
            glm::normalize(Quat(1, 0, 0, 0) * (1 - handling) + math::lookRotation(Vec3(1, 0, 0)) * handling);
        EXPECT_NEAR(car->transform().eulerAngles().y, math::toEuler(expected).y, 1e-3f) << axis;
        // At a handling of 0.04 the blend turns the car about 3.28° in one step, a little less
        // than 4 % of 90°, because the quaternions are mixed linearly and then normalised.
        EXPECT_GT(car->transform().eulerAngles().y, 3.0f)
            << "turned toward +x whichever way the player steers";
    }
}

TEST_F(CarDataTest, PickupsAndCheckpointsFireTheLightBlast) {
    startWithCar();
    engine->runFrame(FRAME); // the light blast starts and stops its systems
    // The blast must be at rest here, or the later isPlaying check would pass without the pickup.
    ASSERT_TRUE(data->lightBlast->holyBlast->isStopped());
    data->setNitroBar(0);
    Collider* bottle = trigger("BlueNitro", 12);
    data->onTriggerEnter(*bottle);
    EXPECT_NEAR(data->NitroBar(), 10, 1e-4f);
    EXPECT_TRUE(data->lightBlast->holyBlast->isPlaying());

    Collider* gate = trigger("CheckPoint", 15);
    data->onTriggerEnter(*gate);
    // Passing a checkpoint counts it for the player and hides the gate object.
    EXPECT_EQ(player->numberCheckPoint, 1);
    EXPECT_FALSE(gate->gameObject()->activeSelf());

    Collider* other = trigger("BlueNitro", 3);
    data->setNitroBar(50);
    data->onTriggerEnter(*other);
    EXPECT_FLOAT_EQ(data->NitroBar(), 50) << "only layer 12 holds pickups";
    EXPECT_TRUE(other->gameObject()->activeSelf());
}

TEST_F(CarDataTest, OpponentsIgnoreContacts) {
    startWithCar();
    GameObject* enemy = buildCar("Enemy_1");
    CarData* e = enemy->getComponent<CarData>();
    e->initCar(false);
    ASSERT_FALSE(e->carController->isPlayer());
    // The start value is drawn at random, so only its range and wholeness can be checked.
    EXPECT_GE(e->nitroTime, 0);
    EXPECT_LE(e->nitroTime, 8);
    EXPECT_EQ(e->nitroTime, std::floor(e->nitroTime)) << "a whole number of seconds";
    Collider* bottle = trigger("RedNitro", 12);
    e->onTriggerEnter(*bottle);
    EXPECT_FLOAT_EQ(e->NitroBar(), 0);
    GameObject* wall = trigger("Barrier", 8)->gameObject();
    e->onCollisionStay(contactWith(wall, {Vec3(1, 0.5f, 0)}));
    EXPECT_FALSE(e->sparkRight->activeSelf());
}

TEST_F(CarDataTest, ScrapingABarrierSlowsAndSparksOnTheContactSide) {
    startWithCar();
    GameObject* wall = trigger("Barrier", 8)->gameObject();
    body->setVelocity(Vec3(0, 0, 40));
    data->onCollisionStay(contactWith(wall, {Vec3(0.9f, 0.5f, 0.3f)}));
    // Each call keeps 98.5 % of the velocity: 40 falls to 39.4, then 38.809, then about 38.227.
    // The loss therefore depends on how many contact steps occur.
    EXPECT_NEAR(body->velocity().z, 40 * 0.985f, 1e-3f);
    EXPECT_TRUE(data->sparkRight->activeSelf());
    EXPECT_FALSE(data->sparkLeft->activeSelf());
    // A contact at negative x lights the left spark, one at positive x the right.
    data->onCollisionStay(contactWith(wall, {Vec3(-0.9f, 0.5f, 0.3f)}));
    EXPECT_TRUE(data->sparkLeft->activeSelf());
    EXPECT_NEAR(body->velocity().z, 40 * 0.985f * 0.985f, 1e-3f);

    data->onCollisionStay(contactWith(wall));
    EXPECT_NEAR(body->velocity().z, 40 * 0.985f * 0.985f * 0.985f, 1e-3f)
        << "slows even without a contact point";

    GameObject* ground = trigger("Road", 0)->gameObject();
    data->onCollisionExit(contactWith(ground));
    EXPECT_TRUE(data->sparkLeft->activeSelf()) << "leaving layer 0 leaves the sparks";
    // Leaving a barrier clears both sparks together, whichever side touched last.
    data->onCollisionExit(contactWith(wall));
    EXPECT_FALSE(data->sparkLeft->activeSelf());
    EXPECT_FALSE(data->sparkRight->activeSelf());

    GameObject* other = trigger("Wall", 4)->gameObject();
    body->setVelocity(Vec3(0, 0, 40));
    data->onCollisionStay(contactWith(other, {Vec3(1, 0, 0)}));
    EXPECT_FLOAT_EQ(body->velocity().z, 40) << "only barriers scrape";
    EXPECT_FALSE(data->sparkRight->activeSelf());
}

TEST_F(CarDataTest, RaceStateGatesDriving) {
    startWithCar();
    data->runningForward();
    stepAt(Vec3(0, 0, 5));
    ASSERT_FLOAT_EQ(data->wheelRL->motorTorque, 530);
    Game::gameState = Game::PAUSE;
    data->fixedUpdate();
    EXPECT_FLOAT_EQ(data->wheelRL->motorTorque, 0);
    EXPECT_FLOAT_EQ(data->wheelRR->motorTorque, 0);
    // The torque is put back so that update has to clear it by itself, independently of
    // fixedUpdate.
    data->wheelRL->motorTorque = 530;
    float bar = data->NitroBar();
    data->update();
    EXPECT_FLOAT_EQ(data->wheelRL->motorTorque, 0);
    EXPECT_FLOAT_EQ(data->NitroBar(), bar) << "the controller does not run outside the race";
    // The state is static and outlives this test's objects, so it is put back to running.
    Game::gameState = Game::RUNNING;
}
