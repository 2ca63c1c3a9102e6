/*
 * Checks how a RigidBody and its object's Transform drive each other through the simulation. A
 * test places objects with the fixture's helpers, advances the world by a number of fixed steps
 * and then compares positions, velocities or world counts with values worked out by hand. One step
 * is 0.02 s, so 50 steps are one second. Changes made between steps are what the next step has to
 * pick up, which is why many checks come after a step even when nothing needs time to move.
 */
#include "PhysicsTestUtil.h"

namespace nc::test {
namespace {

using BodyTest = PhysicsTest;

// The box is 1 m high, so its centre comes to rest half a metre above the ground at y = 0. The
// speed check tells a resting box from one that is still bouncing through that height.
TEST_F(BodyTest, FallsAndRestsOnTheGround) {
    ground();
    GameObject* box = dynamicBox("Box", Vec3(0, 5, 0), Vec3(1, 1, 1));
    step(100);
    EXPECT_NEAR(box->transform().position().y, 0.5f, 0.03f);
    EXPECT_LT(glm::length(box->getComponent<RigidBody>()->velocity()), 0.05f);
}

TEST_F(BodyTest, VelocityReadAndWriteMovesTheObject) {
    GameObject* box = dynamicBox("Box", Vec3(0, 0, 0), Vec3(1, 1, 1));
    auto* rb = box->getComponent<RigidBody>();
    rb->setUseGravity(false);
    rb->setVelocity(Vec3(3, 0, 0)); // before the body is in the world
    EXPECT_EQ(rb->velocity(), Vec3(3, 0, 0));
    // With gravity off, 50 steps at 3 m/s are 3 m, so the velocity set before the first step must
    // survive the body's creation.
    step(50);
    EXPECT_NEAR(box->transform().position().x, 3.0f, 0.01f);
    rb->setVelocity(Vec3(0, 0, -2));
    step(50);
    EXPECT_NEAR(box->transform().position().z, -2.0f, 0.01f);
    EXPECT_NEAR(rb->velocity().z, -2.0f, 1e-4f);
}

TEST_F(BodyTest, TeleportedBodyStaysWhereItWasPut) {
    ground();
    GameObject* box = dynamicBox("Box", Vec3(0, 0.5f, 0), Vec3(1, 1, 1));
    auto* rb = box->getComponent<RigidBody>();
    step(10);
    // A respawn: new place, new heading, stopped.
    box->transform().setPosition(Vec3(50, 0.5f, -20));
    box->transform().setEulerAngles(Vec3(0, 90, 0));
    rb->setVelocity(Vec3(0));
    // A single step is enough to show a stale pose: if the body wrote its old position back over
    // the Transform, x would be near 0 again.
    step(1);
    EXPECT_NEAR(box->transform().position().x, 50.0f, 1e-3f);
    EXPECT_NEAR(box->transform().position().z, -20.0f, 1e-3f);
    EXPECT_NEAR(rb->position().x, 50.0f, 1e-3f);
    step(50);
    EXPECT_NEAR(box->transform().position().x, 50.0f, 1e-2f);
    EXPECT_NEAR(box->transform().position().y, 0.5f, 0.03f);
    EXPECT_NEAR(box->transform().eulerAngles().y, 90.0f, 0.5f);
    // A rotation set by code is kept too, velocity and all.
    rb->setVelocity(Vec3(0, 0, 5));
    box->transform().setEulerAngles(Vec3(0, 45, 0));
    step(1);
    EXPECT_NEAR(box->transform().eulerAngles().y, 45.0f, 0.5f);
    // The bound is 4 rather than 5 because the box slides on the ground and may lose some speed to
    // friction.
    EXPECT_GT(rb->velocity().z, 4.0f);
}

// Destroying the component must take the body out but keep the object's collider in the world,
// where it goes on as a static one.
TEST_F(BodyTest, RemovingTheBodyAtRunTimeLeavesStaticColliders) {
    ground();
    GameObject* car = dynamicBox("Car", Vec3(0, 0.5f, 0), Vec3(2, 1, 4), 1500);
    auto* rb = car->getComponent<RigidBody>();
    rb->setVelocity(Vec3(0, 0, 10));
    step(5);
    float z = car->transform().position().z;
    // Five steps at 10 m/s are 1 m at most; half of that leaves room for friction.
    EXPECT_GT(z, 0.5f);

    GameObject::destroy(rb);
    EXPECT_EQ(world->bodyCount(), 0); // out of the simulation at once
    step(10);
    EXPECT_EQ(car->getComponent<RigidBody>(), nullptr);
    EXPECT_NEAR(car->transform().position().z, z, 1e-4f);
    // Its collider is static now: a ball lands on it and code may move it.
    GameObject* b = ball("Ball", Vec3(0, 3, z));
    step(60);
    // The car's top is at 1.0 and the ball's radius is 0.5, so it rests with its centre at 1.5.
    EXPECT_NEAR(b->transform().position().y, 1.5f, 0.05f);
    RaycastHit hit;
    // 1.5 m along from the centre is still over the car, whose half length is 2, but clear of the
    // ball, so the ray meets the car first.
    ASSERT_TRUE(Physics::raycast(Vec3(0, 10, z + 1.5f), Vec3(0, -1, 0), 20, hit));
    EXPECT_EQ(hit.gameObject(), car);
    EXPECT_EQ(hit.rigidbody, nullptr);
    car->transform().setPosition(Vec3(30, 0.5f, 0));
    step(1);
    ASSERT_TRUE(Physics::raycast(Vec3(30, 10, 0), Vec3(0, -1, 0), 20, hit));
    EXPECT_EQ(hit.gameObject(), car);
}

TEST_F(BodyTest, BodyRemovedInsideACollisionCallback) {
    struct RemoveOnHit : Component {
        void onCollisionEnter(const Collision&) override {
            // The lookup guards against a further contact arriving after the body is gone.
            if (auto* rb = gameObject()->getComponent<RigidBody>()) GameObject::destroy(rb);
        }
    };
    ground();
    GameObject* b = ball("Ball", Vec3(0, 2, 0));
    b->addComponent<RemoveOnHit>();
    // The recorder sits on the same object as the remover. It must still get the one enter, and
    // losing the body must not be reported as an exit.
    auto* log = b->addComponent<Recorder>();
    step(60);
    EXPECT_EQ(world->bodyCount(), 0);
    EXPECT_EQ(log->collisionEnters, 1);
    EXPECT_EQ(log->collisionExits, 0);
    float y = b->transform().position().y;
    step(10);
    // Exact equality is intended: without a body nothing may write to the Transform any more.
    EXPECT_EQ(b->transform().position().y, y);
}

TEST_F(BodyTest, KinematicBodyFollowsItsTransformAndPushes) {
    ground();
    GameObject* pusher = dynamicBox("Pusher", Vec3(-3, 0.5f, 0), Vec3(1, 1, 1));
    auto* kin = pusher->getComponent<RigidBody>();
    kin->setKinematic(true);
    GameObject* box = dynamicBox("Box", Vec3(0, 0.5f, 0), Vec3(1, 1, 1));
    for (int i = 0; i < 100; ++i) {
        pusher->transform().translate(Vec3(0.05f, 0, 0)); // 2.5 m/s
        step(1);
    }
    // 100 moves of 0.05 m lead from -3 to 2, so contact with the box must not hold the kinematic
    // body back.
    EXPECT_NEAR(pusher->transform().position().x, 2.0f, 1e-3f);
    // The pusher's front face ends at 2.5, and the box's centre has to be beyond it.
    EXPECT_GT(box->transform().position().x, 2.5f);
    // The velocity is derived from the Transform's movement: 0.05 m per 0.02 s step is 2.5 m/s.
    EXPECT_NEAR(kin->velocity().x, 2.5f, 0.1f);
}

TEST_F(BodyTest, CentreOfMassIsInTheBodyFrame) {
    GameObject* o = dynamicBox("Car", Vec3(10, 0, 0), Vec3(2, 1, 4));
    o->transform().setEulerAngles(Vec3(0, 90, 0));
    auto* rb = o->getComponent<RigidBody>();
    rb->setUseGravity(false);
    rb->setCenterOfMass(Vec3(0, -0.3f, 1));
    step(1);
    Vec3 com = rb->worldCenterOfMass();
    EXPECT_NEAR(com.x, 11.0f, 1e-3f); // local +z is world +x at yaw 90
    EXPECT_NEAR(com.y, -0.3f, 1e-3f);
    // The Transform stays at the object's origin; it must not shift to the centre of mass.
    EXPECT_NEAR(o->transform().position().x, 10.0f, 1e-3f);
    // A push through the centre of mass does not turn the body.
    rb->addForceAtPosition(Vec3(0, 0, 100), com, ForceMode::Impulse);
    step(1);
    EXPECT_LT(glm::length(rb->angularVelocity()), 1e-3f);
    EXPECT_GT(rb->velocity().z, 1.0f);
}

TEST_F(BodyTest, FrozenRotationAxesDoNotTurn) {
    GameObject* o = dynamicBox("Box", Vec3(0, 0, 0), Vec3(1, 1, 1));
    auto* rb = o->getComponent<RigidBody>();
    rb->setUseGravity(false);
    rb->setFreezeRotation(true, false, true);
    // The torque is the same on all three axes, so the spin about y proves that it was applied and
    // the zeros on x and z come from the freeze.
    rb->addTorque(Vec3(5, 5, 5), ForceMode::VelocityChange);
    step(5);
    Vec3 w = rb->angularVelocity();
    EXPECT_NEAR(w.x, 0.0f, 1e-5f);
    EXPECT_NEAR(w.z, 0.0f, 1e-5f);
    EXPECT_GT(w.y, 4.0f);
    EXPECT_TRUE(rb->freezeRotationX());
}

TEST_F(BodyTest, ForceModes) {
    struct Case {
        ForceMode mode;
        float expectedSpeed; // after one second, mass 2
    };
    // Force and Impulse divide by the mass: 10 / 2 gives 5. Acceleration and VelocityChange ignore
    // it and give 10.
    const Case cases[] = {{ForceMode::Force, 5.0f},
                          {ForceMode::Acceleration, 10.0f},
                          {ForceMode::Impulse, 5.0f},
                          {ForceMode::VelocityChange, 10.0f}};
    for (const Case& c : cases) {
        GameObject* o = dynamicBox("Box", Vec3(0, 100, 0), Vec3(1, 1, 1), 2);
        auto* rb = o->getComponent<RigidBody>();
        rb->setUseGravity(false);
        bool once = c.mode == ForceMode::Impulse || c.mode == ForceMode::VelocityChange;
        for (int i = 0; i < 50; ++i) {
            // The continuous modes need the push on each of the 50 steps to add up to one second;
            // an instant mode repeated like that would end 50 times too fast.
            if (!once || i == 0) rb->addForce(Vec3(10, 0, 0), c.mode);
            step(1);
        }
        EXPECT_NEAR(rb->velocity().x, c.expectedSpeed, 0.02f) << static_cast<int>(c.mode);
        // The next case spawns its box at the same place, so this one has to be gone first or the
        // two would overlap and push each other.
        GameObject::destroy(o);
        step(1);
    }
}

// The root has a body but no collider of its own, so the two child boxes must carry it. Standing
// level at 0.5 shows that both belong to the one body.
TEST_F(BodyTest, ChildCollidersMakeOneCompoundBody) {
    ground();
    GameObject* car = GameObject::create("Car");
    car->transform().setPosition(Vec3(0, 3, 0));
    auto* rb = car->addComponent<RigidBody>();
    for (float x : {-1.5f, 1.5f}) {
        GameObject* part = GameObject::create("Part", car);
        part->transform().setLocalPosition(Vec3(x, 0, 0));
        part->addComponent<BoxCollider>();
    }
    step(120);
    EXPECT_EQ(rb->colliders().size(), 2u);
    EXPECT_NEAR(car->transform().position().y, 0.5f, 0.03f);
    // Euler angles may wrap, so a tiny negative tilt can read as almost 360; deltaAngle compares
    // the short way round.
    EXPECT_NEAR(math::deltaAngle(0, car->transform().eulerAngles().z), 0.0f, 0.5f);
    EXPECT_NEAR(car->transform().position().x, 0.0f, 0.02f);
}

TEST_F(BodyTest, SleepingBodyWakesWhenItsSupportGoes) {
    GameObject* floor = ground();
    GameObject* box = dynamicBox("Box", Vec3(0, 0.5f, 0), Vec3(1, 1, 1));
    // Four seconds at rest give the box time to fall asleep. A sleeping body is not moved, so
    // unless the floor's removal wakes it, it would hang at 0.5.
    step(200);
    GameObject::destroy(floor);
    step(50);
    EXPECT_LT(box->transform().position().y, -1.0f);
}

TEST_F(BodyTest, SceneUnloadLeavesAnEmptyWorld) {
    engine.scenes().registerScene("Race", [](Scene&) {
        GameObject::create("Ground")->addComponent<BoxCollider>()->setSize(Vec3(100, 1, 100));
        GameObject* b = GameObject::create("Ball");
        b->transform().setPosition(Vec3(0, 1, 0));
        b->addComponent<SphereCollider>();
        b->addComponent<RigidBody>();
        b->addComponent<Recorder>();
    });
    ASSERT_TRUE(engine.scenes().loadScene("Race"));
    step(30);
    EXPECT_EQ(world->bodyCount(), 1);
    EXPECT_EQ(world->colliderCount(), 2);
    ASSERT_TRUE(engine.scenes().loadScene("Race"));
    // Checked before any step: loading again must drop the first scene's body at once, not leave
    // two until the next update.
    EXPECT_EQ(world->bodyCount(), 1);
    step(30);
    auto* log = engine.scenes().activeScene()->findComponent<Recorder>();
    ASSERT_NE(log, nullptr);
    // The recorder belongs to the second scene, so its single enter shows that contacts start
    // afresh after a reload.
    EXPECT_EQ(log->collisionEnters, 1);
    engine.scenes().unloadActive();
    EXPECT_EQ(world->bodyCount(), 0);
    EXPECT_EQ(world->colliderCount(), 0);
}

// A refused value must leave the old one in force. NaN matters most, because once in a velocity it
// would spread to the position, hence the final check after stepping.
TEST_F(BodyTest, BadValuesAreRefused) {
    LogCapture logs;
    GameObject* o = dynamicBox("Box", Vec3(0), Vec3(1, 1, 1), 3);
    auto* rb = o->getComponent<RigidBody>();
    rb->setMass(-1);
    EXPECT_EQ(rb->mass(), 3.0f);
    rb->setVelocity(Vec3(NAN, 0, 0));
    EXPECT_TRUE(logs.contains("mass must be positive"));
    EXPECT_TRUE(logs.contains("velocity must be finite"));
    step(2);
    EXPECT_TRUE(std::isfinite(o->transform().position().y));
}

} // namespace
} // namespace nc::test
