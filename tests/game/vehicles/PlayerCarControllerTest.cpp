/*
 * Checks how the player's controller turns steering input, speed, contacts and pickups into
 * changes on the car data, the controller's own state and the sound sources. Each test calls
 * startWithCar first, sets up one condition by hand, runs a step such as update, fixedUpdate or a
 * collision handler, and reads the result back. Settings, achievements and the reward flag live
 * outside the controller, so tests that depend on them write them before the step. Sound sources
 * are stopped before a step wherever an earlier sound could pass for a new one.
 */
#include "game/vehicles/VehicleFixture.h"

using namespace nc;
using namespace nc::test;

namespace {

struct PlayerCarControllerTest : VehicleTest {
    // The controller's per-frame step, `frames` times, with the car held at `velocity`.
    void frames(int count, Vec3 velocity) {
        for (int i = 0; i < count; ++i) {
            // Only the controller's update runs here, not an engine frame, so the physics does not
            // move the car. 60 calls count as one second for the controller.
            body->setVelocity(velocity);
            player->update();
        }
    }
};

} // namespace

TEST_F(PlayerCarControllerTest, DeadZoneFollowsTheSensitivitySetting) {
    struct Case {
        float sensitivity, input, passed;
    };
    // The threshold is 0.5 - sensitivity * 0.005: 0 at sensitivity 100, 0.25 at 50 and 0.5 at 0.
    // An input exactly on it passes, a smaller one becomes 0. What passes is neither rescaled nor
    // clamped, as 1.3 shows.
    const Case cases[] = {
        {100, 0.01f, 0.01f}, {100, -0.001f, -0.001f}, {0, 0.49f, 0},  {0, 0.5f, 0.5f},      {0, -0.5f, -0.5f},
        {0, -0.49f, 0},      {50, 0.25f, 0.25f},      {50, 0.24f, 0}, {50, -0.25f, -0.25f}, {0, 1.3f, 1.3f},
    };
    startWithCar();
    for (const Case& c : cases) {
        ProfileManager::setttings->setSensitivity(c.sensitivity);
        // A new controller is built for each case after the setting is stored, so the threshold
        // checked next belongs to that sensitivity. It writes to the fixture's car data, where the
        // axis is read back.
        PlayerCarController fresh(data);
        EXPECT_FLOAT_EQ(PlayerCarController::SENTIVITY, 0.5f - c.sensitivity * 0.005f);
        fresh.steeringOverride = c.input;
        fresh.update();
        EXPECT_FLOAT_EQ(data->axis, c.passed) << "sensitivity " << c.sensitivity << " input " << c.input;
    }
}

TEST_F(PlayerCarControllerTest, KeyboardAxisSteersWithoutATiltSensor) {
    startWithCar();
    Input::scripted().setAxis("Horizontal", -0.75f);
    // An engine frame runs between scripting the axis and using it. The assertion after it proves
    // the value has arrived, so a failure further down points at the controller and not at the
    // input.
    engine->runFrame(FRAME);
    ASSERT_FLOAT_EQ(Input::getAxis("Horizontal"), -0.75f);
    player->update();
    EXPECT_FLOAT_EQ(data->axis, -0.75f);
    Input::scripted().setAcceleration(Vec3(0.4f, 0, 0));
    // The key axis goes back to 0 in the same frame as the tilt arrives; with both set, the result
    // would not show which of them steered.
    Input::scripted().setAxis("Horizontal", 0);
    engine->runFrame(FRAME);
    player->update();
    EXPECT_FLOAT_EQ(data->axis, 0.4f) << "a tilt steers when the keys are idle";
}

TEST_F(PlayerCarControllerTest, NitroFillsAlwaysAndDrainsWhileOn) {
    startWithCar();
    data->setNitroBar(50);
    frames(60, Vec3(0, 0, 30));
    EXPECT_NEAR(data->NitroBar(), 51, 1e-3f) << "one unit per second";

    // 12 charge at 18 a second (17 net) lasts about 0.7 s.
    data->setNitroBar(12);
    // Filling goes on during the burst, so the bar loses 18 - 1 = 17 a second. 12 / 17 is about
    // 0.706 s, or 42.4 frames, so the nitro ends in the 43rd, within the one frame of tolerance
    // below.
    data->activateNitro(true);
    ASSERT_TRUE(data->IsNitroUsing());
    int frame = 0;
    // The limit of 600 frames ends the loop if the nitro never switches off; the time check after
    // it then fails instead of the test hanging.
    while (data->IsNitroUsing() && frame < 600) {
        frames(1, Vec3(0, 0, 30));
        ++frame;
        if (data->IsNitroUsing()) {
            EXPECT_GT(data->NitroBar(), 0);
        }
    }
    EXPECT_NEAR(frame * FRAME, 12.0f / 17.0f, FRAME);
    EXPECT_FLOAT_EQ(data->NitroBar(), 0) << "switched off in the frame the bar reached 0";
    EXPECT_FLOAT_EQ(data->topSpeed, 61);
}

TEST_F(PlayerCarControllerTest, StuckAfterMoreThanTwoSecondsSlowInEveryAxis) {
    startWithCar();
    // 9 m/s forward: slow. The respawn button shows only after 2 s.
    frames(118, Vec3(0, 0, 9));
    // 118 steps are 1.97 s, just short of the limit; the next four bring it to 2.03 s, just past
    // it.
    EXPECT_FALSE(player->isStuck);
    frames(4, Vec3(0, 0, 9));
    EXPECT_TRUE(player->isStuck);
    // A single step at speed clears both the flag and the timer, so the two seconds must be
    // unbroken. The sign does not matter: falling at 10 m/s counts as moving.
    frames(1, Vec3(0, -10, 0));
    EXPECT_FALSE(player->isStuck) << "10 m/s in any one axis is moving";
    EXPECT_FLOAT_EQ(player->stuckTime, 0);
    for (Vec3 v : {Vec3(10, 0, 0), Vec3(0, 0, -10), Vec3(9.9f, 9.9f, 10.0f)}) {
        frames(200, v);
        EXPECT_FALSE(player->isStuck) << v.x << " " << v.y << " " << v.z;
    }
    // The length of this velocity is about 17.3 m/s, yet the car is stuck, because each axis is
    // compared with 10 on its own.
    frames(200, Vec3(-9.99f, 9.99f, 9.99f));
    EXPECT_TRUE(player->isStuck);
}

TEST_F(PlayerCarControllerTest, PickupsByName) {
    struct Case {
        const char* name;
        bool doubleReward;
        float startBar, bar;
        int dollar;
        bool taken;
    };
    // Blue adds 10 and red adds 30, with the bar capped at 100: 90 + 30 stays at 100. A dollar
    // pays 100, or 50 while double reward is on. Names must match exactly, including case; other
    // items stay in the world and make no sound.
    const Case cases[] = {
        {"BlueNitro", false, 20, 30, 0, true},  {"RedNitro", false, 20, 50, 0, true},
        {"RedNitro", false, 90, 100, 0, true},  {"Dollar", false, 20, 20, 100, true},
        {"Dollar", true, 20, 20, 50, true},     {"Coin", false, 20, 20, 0, false},
        {"bluenitro", false, 20, 20, 0, false},
    };
    startWithCar();
    for (const Case& c : cases) {
        GameData::isDoubleReward = c.doubleReward;
        // Without this stop, the sound of the item taken before would still be playing and would
        // count for a case that takes nothing.
        sounds->getItem->stop();
        data->setNitroBar(c.startBar);
        player->dollar = 0;
        Collider* item = trigger(c.name, 12);
        player->processItem(*item);
        EXPECT_FLOAT_EQ(data->NitroBar(), c.bar) << c.name;
        EXPECT_EQ(player->dollar, c.dollar) << c.name << (c.doubleReward ? " with double reward" : "");
        EXPECT_EQ(item->gameObject()->isDestroyed(), c.taken) << c.name;
        EXPECT_EQ(sounds->getItem->isPlaying(), c.taken) << c.name;
    }
}

TEST_F(PlayerCarControllerTest, CheckpointCountsOnceAndComesBackWithTheMap) {
    startWithCar();
    Collider* gate = trigger("CheckPoint", 15);
    map->checkPointList.push_back(gate->gameObject());
    player->reachCheckPoint(*gate);
    EXPECT_EQ(player->numberCheckPoint, 1);
    // The gate is switched off and not destroyed, which is what lets the reset below bring the
    // same object back.
    EXPECT_FALSE(gate->gameObject()->activeSelf());
    EXPECT_TRUE(sounds->getItem->isPlaying());
    GameData::selectedMode = GameData::CHECK_POINT;
    map->resetCheckPoint();
    EXPECT_TRUE(gate->gameObject()->activeSelf()) << "a checkpoint race brings it back next lap";
}

TEST_F(PlayerCarControllerTest, CrashesVibrateOnlyWhenVibrationIsOn) {
    startWithCar();
    GameObject* wall = trigger("Barrier", 8)->gameObject();
    // The counter is compared with its value at the start, so vibrations from the setup do not
    // matter.
    int before = Input::scripted().vibrateCount();
    ProfileManager::setttings->setIsVibrate(false);
    data->onCollisionEnter(contactWith(wall));
    // The crash itself is recorded even with vibration off; the setting holds back only the
    // vibration.
    EXPECT_TRUE(player->isCrash);
    EXPECT_EQ(Input::scripted().vibrateCount(), before);
    ProfileManager::setttings->setIsVibrate(true);
    data->onCollisionEnter(contactWith(wall));
    EXPECT_EQ(Input::scripted().vibrateCount(), before + 1);
    for (int layer : {0, 9}) {
        data->onCollisionEnter(contactWith(trigger("Road", layer)->gameObject()));
        EXPECT_EQ(Input::scripted().vibrateCount(), before + 1) << "layer " << layer << " is no crash";
    }
    data->onCollisionEnter(contactWith(trigger("Enemy_2", 10)->gameObject()));
    EXPECT_EQ(Input::scripted().vibrateCount(), before + 2) << "an opponent is a crash";
}

TEST_F(PlayerCarControllerTest, BrakeSwitchSquealsOnlyAtSpeed) {
    startWithCar();
    // The squeal starts at 15 m/s inclusive, while the brake flag is set at every speed, even
    // standing.
    const struct {
        float speed;
        bool squeal;
    } cases[] = {{0, false}, {8, false}, {14.9f, false}, {15, true}, {40, true}};
    for (const auto& c : cases) {
        sounds->brake->stop();
        data->currentSpeed = c.speed;
        player->UpdateTorque(true);
        EXPECT_TRUE(data->isBrake);
        EXPECT_EQ(sounds->brake->isPlaying(), c.squeal) << c.speed << " m/s";
    }
    player->UpdateTorque(false);
    EXPECT_FALSE(data->isBrake);
    EXPECT_FLOAT_EQ(data->torque, data->maxTorque);
    EXPECT_FLOAT_EQ(data->wheelRL->brakeTorque, 0);
}

TEST_F(PlayerCarControllerTest, TopSpeedAchievementAtAReadingOf300) {
    startWithCar();
    // The achievement is stored in the profile, so it is cleared first; otherwise an earlier
    // unlock would hide a wrong threshold.
    ProfileManager::achievementProfile->setIsReachTopSpeed(false);
    data->currentSpeed = 99.9f;
    player->update();
    EXPECT_FALSE(ProfileManager::achievementProfile->IsReachTopSpeed());
    // The reading is three times the speed in m/s: 100 gives 300, while 99.9 gives 299.7 and falls
    // short.
    data->currentSpeed = 100.0f;
    player->update();
    EXPECT_TRUE(ProfileManager::achievementProfile->IsReachTopSpeed());
}

TEST_F(PlayerCarControllerTest, FrontWheelModelsFollowTheSteering) {
    startWithCar();
    data->runningForward();
    data->setAxis(1.0f);
    body->setVelocity(Vec3(0.0f));
    player->fixedUpdate(); // the models take the angle of the previous step, then the step runs
    player->fixedUpdate();
    EXPECT_NEAR(math::deltaAngle(0, data->wheelFLtrans->localEulerAngles().y), 10, 1e-3f);
    EXPECT_NEAR(math::deltaAngle(0, data->wheelFRtrans->localEulerAngles().y), 10, 1e-3f);
    EXPECT_NEAR(math::deltaAngle(0, data->wheelRLtrans->localEulerAngles().y), 0, 1e-3f);

    // However far the wheel has rolled, its axle turns by the steer angle.
    for (float rolled : {35.0f, 120.0f, 250.0f}) {
        data->wheelFLtrans->setLocalRotation(Quat(1, 0, 0, 0));
        data->wheelFLtrans->rotate(Vec3(1, 0, 0), rolled);
        player->fixedUpdate();
        // Once the wheel has rolled, its Euler y angle no longer gives the steering, so the axle's
        // direction is checked instead. Rolling turns the wheel about this axle and leaves it in
        // place; steering by 10 degrees takes it from (1, 0, 0) to about (0.985, 0, -0.174).
        Vec3 axle = data->wheelFLtrans->localRotation() * Vec3(1, 0, 0);
        EXPECT_NEAR(axle.x, std::cos(glm::radians(10.0f)), 1e-3f) << rolled;
        EXPECT_NEAR(axle.z, -std::sin(glm::radians(10.0f)), 1e-3f) << rolled;
        EXPECT_NEAR(axle.y, 0, 1e-3f) << rolled;
    }
}

TEST_F(PlayerCarControllerTest, ContactSoundGrowsWithTheImpact) {
    startWithCar();
    sounds->knockClip = tone(0.3f);
    sounds->crashClip = tone(0.9f);
    GameObject* other = trigger("Enemy_1", 10)->gameObject();
    // The volumes fit closing / 25 held between 0.2 and 1: 10 / 25 is 0.4, 4 / 25 is 0.16 and is
    // raised to 0.2, and 40 is capped at 1.
    const struct {
        float closing; // m/s along the contact normal
        bool heard;
        bool crash;
        float volume;
    } cases[] = {{1.0f, false, false, 0},
                 {4.0f, true, false, 0.2f},
                 {10.0f, true, false, 0.4f},
                 {20.0f, true, true, 0.8f},
                 {40.0f, true, true, 1.0f}};
    for (const auto& c : cases) {
        // A softer hit does not replace a sound that is still playing, so each case must start
        // from silence.
        sounds->contact->stop();
        Collision hit = contactWith(other, {data->transform().position()});
        hit.contacts[0].normal = Vec3(1, 0, 0);
        // Along the normal counts; sliding past along the side does not.
        hit.relativeVelocity = Vec3(-c.closing, 0, 30.0f);
        player->collisionOther(hit);
        EXPECT_EQ(sounds->contact->isPlaying(), c.heard) << c.closing;
        if (!c.heard) continue;
        EXPECT_EQ(sounds->contact->clip, c.crash ? sounds->crashClip : sounds->knockClip) << c.closing;
        EXPECT_NEAR(sounds->contact->volume, c.volume, 1e-5) << c.closing;
    }
    // A brush during a crash does not cut it short; a harder hit restarts it.
    const std::uint32_t serial = sounds->contact->playSerial();
    Collision brush = contactWith(other);
    brush.relativeVelocity = Vec3(3, 0, 0);
    player->collisionOther(brush);
    // The serial is compared because a restart would leave isPlaying true as well and go
    // unnoticed.
    EXPECT_EQ(sounds->contact->playSerial(), serial);
    EXPECT_EQ(sounds->contact->clip, sounds->crashClip);
}

TEST_F(PlayerCarControllerTest, NitroWhooshesOncePerBurst) {
    startWithCar();
    data->setNitroBar(80);
    sounds->nitro->stop();
    player->update();
    EXPECT_FALSE(sounds->nitro->isPlaying());
    data->activateNitro(true);
    player->update();
    EXPECT_TRUE(sounds->nitro->isPlaying());
    // Stopping the sound by hand makes a second start within the same burst visible.
    sounds->nitro->stop();
    player->update();
    EXPECT_FALSE(sounds->nitro->isPlaying()) << "the same burst";
    data->activateNitro(false);
    // This update lets the controller see the nitro off before the next burst begins.
    player->update();
    data->activateNitro(true);
    player->update();
    EXPECT_TRUE(sounds->nitro->isPlaying()) << "a new burst";
}

TEST_F(PlayerCarControllerTest, BrakeSquealsTakeTurns) {
    startWithCar();
    sounds->brakeTakes = {tone(0.4f), tone(0.5f), tone(0.6f), tone(0.45f)};
    data->currentSpeed = 30;
    std::vector<std::shared_ptr<AudioClip>> heard;
    for (int i = 0; i < 8; ++i) {
        sounds->brake->stop();
        player->UpdateTorque(true);
        heard.push_back(sounds->brake->clip);
    }
    for (std::size_t i = 1; i < heard.size(); ++i)
        EXPECT_NE(heard[i], heard[i - 1]) << "the same squeal twice running at " << i;
    // std::unique drops only neighbouring duplicates, so the clips are sorted first; the distance
    // to its result is then the number of different takes.
    std::sort(heard.begin(), heard.end());
    EXPECT_EQ(std::unique(heard.begin(), heard.end()) - heard.begin(), 4) << "every take is used";
}
