/*
 * Checks the wheel colliders through the behaviour of a whole car: resting, driving, braking,
 * steering, hitting a barrier and hanging in the air. Each test starts from a car that has settled
 * on flat ground, sets torques, steer angles or a velocity, runs fixed steps and compares the
 * motion with hand-worked figures. Settings on the wheels last until changed, so a torque set once
 * acts in every later step of that test.
 */
#include "PhysicsTestUtil.h"

namespace nc::test {
namespace {

class WheelTest : public PhysicsTest {
protected:
    TestCar car;
    void SetUp() override {
        ground();
        car = makeCar(Vec3(0, 0.8f, 0));
        step(100); // settle on the springs
    }
    // Compared through math::deltaAngle, which gives a signed turn from 0, so a small left turn
    // isn't mistaken for one of nearly 360 degrees.
    float heading() const { return car.root->transform().eulerAngles().y; }
};

TEST_F(WheelTest, RestsOnItsWheelsAndReportsGroundContact) {
    for (WheelCollider* w : car.wheels) {
        EXPECT_TRUE(w->isGrounded()) << w->gameObject()->name();
        WheelHit hit;
        // Fatal, unlike the checks around it, because the lines below read what this call puts
        // into hit.
        ASSERT_TRUE(w->getGroundHit(hit));
        EXPECT_NEAR(hit.point.y, 0.0f, 1e-3f);
        EXPECT_GT(hit.normal.y, 0.999f);
        // The four wheels share the weight.
        EXPECT_NEAR(hit.force, 1500 * 9.81f / 4, 300.0f);
        EXPECT_EQ(hit.collider->gameObject()->name(), "Ground");
        EXPECT_GT(w->compression(), 0.0f);
        EXPECT_LT(w->compression(), 1.0f);
    }
    EXPECT_EQ(car.body->wheels().size(), 4u);
    EXPECT_LT(car.speed(), 0.05f);
    // The shell stays clear of the road.
    EXPECT_GT(car.root->transform().position().y - 0.3f, 0.1f);
    EXPECT_NEAR(math::deltaAngle(0, car.root->transform().eulerAngles().x), 0.0f, 0.5f);
    Vec3 pos;
    Quat rot;
    car.fl()->getWorldPose(pos, rot);
    // A wheel resting on ground at y = 0 has its centre one radius up, 0.35 m.
    EXPECT_NEAR(pos.y, 0.35f, 0.01f); // the wheel model sits on the road
    EXPECT_NEAR(pos.x, -0.8f, 0.01f);
}

TEST_F(WheelTest, AcceleratesUnderMotorTorque) {
    car.drive(500);
    step(150); // 3 s
    Vec3 v = car.body->velocity();
    // 2 x 500 N m / 0.35 m on 1500 kg is 1.9 m/s^2.
    EXPECT_NEAR(v.z, 1.9f * 3, 1.0f);
    EXPECT_NEAR(v.x, 0.0f, 0.05f);
    // At 1.9 m/s^2 for 3 s the car covers about 8.6 m, so 6 leaves room for losses.
    EXPECT_GT(car.root->transform().position().z, 6.0f);
    EXPECT_GT(car.rl()->rpm(), 100.0f);
    EXPECT_TRUE(car.rl()->isGrounded());
    car.drive(-500);
    // Twice as long as the forward run: the first half only cancels the 5.7 m/s gained, the rest
    // builds up reverse speed.
    step(300);
    EXPECT_LT(car.body->velocity().z, -1.0f); // and backwards
}

TEST_F(WheelTest, BrakesUnderBrakeTorque) {
    car.body->setVelocity(Vec3(0, 0, 20));
    step(5);
    // Taken after the five steps, so the distance covers braking alone.
    float start = car.root->transform().position().z;
    car.brake(1500);
    int steps = 0;
    // The step limit ends the loop when the brakes fail to stop the car; the time check below then
    // fails at 10 s instead of the test hanging.
    while (car.body->velocity().z > 0.05f && steps < 500) {
        step(1);
        ++steps;
    }
    float distance = car.root->transform().position().z - start;
    // 4 x 1500 / 0.35 N on 1500 kg: 11.4 m/s^2, a little under the grip limit.
    EXPECT_NEAR(steps * 0.02f, 20 / 11.4f, 0.4f);
    // v^2 / 2a gives about 17.5 m, and the time above about 1.75 s, or 88 steps.
    EXPECT_NEAR(distance, 20 * 20 / (2 * 11.4f), 4.0f);
    step(50);
    EXPECT_LT(car.speed(), 0.1f); // held
}

TEST_F(WheelTest, DisabledWheelsApplyNothing) {
    for (WheelCollider* w : car.wheels)
        w->setEnabled(false);
    step(50);
    for (WheelCollider* w : car.wheels)
        EXPECT_FALSE(w->isGrounded());
    // Down on its shell.
    EXPECT_NEAR(car.root->transform().position().y, 0.3f, 0.05f);
    // Enabling them again must lift the car off its shell, from about 0.3 m to above 0.45 m.
    for (WheelCollider* w : car.wheels)
        w->setEnabled(true);
    step(100);
    EXPECT_GT(car.root->transform().position().y, 0.45f);
}

struct SteerCase {
    float steer;
    float speed;
};

class SteerTest : public WheelTest, public ::testing::WithParamInterface<SteerCase> {};

// Multiplying by the steer angle lets one check serve both directions: yaw -15 with steer -10
// gives +150, while a turn the wrong way gives a negative product.
TEST_P(SteerTest, TurnsWithSteerAngle) {
    SteerCase sc = GetParam();
    car.body->setVelocity(Vec3(0, 0, sc.speed));
    car.drive(300);
    car.steer(sc.steer);
    step(100);
    float yaw = math::deltaAngle(0, heading());
    Vec3 pos = car.root->transform().position();
    // Positive steer turns toward +x, and the car goes where it points.
    EXPECT_GT(yaw * sc.steer, 0.0f);
    EXPECT_GT(std::fabs(yaw), 10.0f);
    EXPECT_GT(pos.x * sc.steer, 0.0f);
    Vec3 v = car.body->velocity();
    Vec3 fwd = car.root->transform().forward();
    // Both vectors have length 1, so 0.97 allows about 14 degrees between heading and travel.
    EXPECT_GT(glm::dot(glm::normalize(v), fwd), 0.97f) << "sliding sideways";
    for (WheelCollider* w : car.wheels)
        EXPECT_TRUE(w->isGrounded());
    EXPECT_NEAR(math::deltaAngle(0, car.root->transform().eulerAngles().z), 0.0f, 5.0f); // not rolled over
}

// A large angle at 10 m/s and a small one at 40 m/s, each to both sides.
INSTANTIATE_TEST_SUITE_P(Steer, SteerTest,
                         ::testing::Values(SteerCase{10, 10}, SteerCase{-10, 10}, SteerCase{3, 40},
                                           SteerCase{-3, 40}));

TEST_F(WheelTest, HoldsItsLineAtTopSpeed) {
    // Nitro speed in a straight line with a touch of steer: stays on its wheels.
    car.body->setVelocity(Vec3(0, 0, 150));
    car.drive(1500);
    step(50);
    car.steer(1);
    step(100);
    EXPECT_GT(car.speed(), 100.0f);
    // Close to the settled height: the mounts are then at 0.42 m, 0.07 m above the wheel centres.
    EXPECT_NEAR(car.root->transform().position().y, 0.52f, 0.1f);
    for (WheelCollider* w : car.wheels)
        EXPECT_TRUE(w->isGrounded());
    EXPECT_GT(math::deltaAngle(0, heading()), 1.0f);
}

TEST_F(WheelTest, CarAtNitroSpeedStopsAtABarrier) {
    struct Case {
        float yaw;
        Vec3 velocity;
    };
    // Nose first, and drifting side first into the wall.
    for (Case c : {Case{0, Vec3(0, 0, 150)}, Case{90, Vec3(0, 0, 150)}, Case{20, Vec3(50, 0, 140)}}) {
        GameObject* wall = staticBox("Barrier", Vec3(0, 1, 60), Vec3(200, 3, 1), 8);
        auto* log = wall->addComponent<Recorder>();
        // All cases share one car, so position, rotation and both velocities are set anew; spin
        // left from the last crash would spoil the next approach.
        car.root->transform().setPosition(Vec3(0, 0.53f, 0));
        car.root->transform().setEulerAngles(Vec3(0, c.yaw, 0));
        car.body->setVelocity(c.velocity);
        car.body->setAngularVelocity(Vec3(0));
        float furthest = -1e9f;
        for (int i = 0; i < 60; ++i) {
            step(1);
            // The furthest point is kept, not the last, so a car that went through and came back
            // still fails. The limit of 59.5 is the wall's near face.
            furthest = std::max(furthest, car.root->transform().position().z);
        }
        EXPECT_LT(furthest, 59.5f) << "yaw " << c.yaw;
        EXPECT_GE(log->collisionEnters, 1) << "yaw " << c.yaw;
        // The contact names the child that carries the collider, not the root that carries the
        // rigid body.
        EXPECT_EQ(log->enters.front().gameObject, car.root->transform().find("Shell")->gameObject());
        GameObject::destroy(wall);
        // Runs a frame between removing this wall and adding the next at the same place.
        step(1);
    }
}

TEST_F(WheelTest, OffTheGroundTheHitIsUnderTheWheel) {
    car.root->transform().setPosition(Vec3(0, 20, 0));
    step(1);
    WheelHit hit;
    EXPECT_FALSE(car.fl()->getGroundHit(hit));
    EXPECT_FALSE(car.fl()->isGrounded());
    // With no ground the point is still filled in, at full droop: 20 - 0.1 mount - 0.3 travel -
    // 0.35 radius = 19.25. One step of falling fits in the tolerance.
    EXPECT_NEAR(hit.point.y, 20 - 0.1f - 0.3f - 0.35f, 0.05f);
    EXPECT_NEAR(hit.point.x, -0.8f, 0.01f);
    EXPECT_EQ(hit.force, 0.0f);
    car.rl()->motorTorque = 100;
    step(5);
    EXPECT_GT(car.rl()->rpm(), 0.0f); // spins up in the air
}

} // namespace
} // namespace nc::test
