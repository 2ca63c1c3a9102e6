/*
 * Checks which contact events and ray hits the physics world reports, and to whom. Recorder
 * components placed on the objects count the callbacks and keep their arguments, the test steps
 * the world, and the counts are compared with what the geometry predicts. Steps last 0.02 s, so a
 * speed gives the exact step at which two shapes meet or part. Layers and trigger flags decide
 * whether a pair collides, only overlaps or ignores each other. The raycast tests need no
 * stepping: they query the world right after the objects are created.
 */
#include "PhysicsTestUtil.h"

namespace nc::test {
namespace {

using ContactTest = PhysicsTest;

// A car made of a root body and a child collider moves through a static trigger.
TEST_F(ContactTest, TriggerEnterAndExitReachTriggerChildAndRootOnce) {
    GameObject* gate = staticBox("Checkpoint", Vec3(0, 0, 10), Vec3(6, 4, 1), 15);
    gate->getComponent<BoxCollider>()->setTrigger(true);
    auto* gateLog = gate->addComponent<Recorder>();

    GameObject* car = GameObject::create("Car");
    car->setLayer(11);
    auto* rb = car->addComponent<RigidBody>();
    rb->setUseGravity(false);
    rb->setVelocity(Vec3(0, 0, 20));
    GameObject* shell = GameObject::create("Shell", car);
    // The collider is on the child and the body on the root, so an event has to be delivered to
    // both objects, once each.
    shell->addComponent<BoxCollider>()->setSize(Vec3(2, 1, 4));
    auto* rootLog = car->addComponent<Recorder>();
    auto* shellLog = shell->addComponent<Recorder>();

    step(10); // nose at 6 m: not there yet
    EXPECT_EQ(gateLog->triggerEnters, 0);
    step(15); // centre at 10 m: inside
    EXPECT_EQ(gateLog->triggerEnters, 1);
    EXPECT_EQ(rootLog->triggerEnters, 1);
    EXPECT_EQ(shellLog->triggerEnters, 1);
    EXPECT_EQ(gateLog->triggerExits, 0);
    // The trigger learns which car it was: the other collider's root.
    ASSERT_EQ(gateLog->triggerOthers.size(), 1u);
    EXPECT_EQ(gateLog->triggerOthers[0]->gameObject(), shell);
    EXPECT_EQ(gateLog->triggerOthers[0]->gameObject()->root(), car);
    EXPECT_EQ(gateLog->triggerOthers[0]->attachedRigidbody(), rb);
    // Seen from the car, the other collider is the gate, even for the recorder on the root, which
    // has no collider itself.
    EXPECT_EQ(rootLog->triggerOthers[0], gate->getComponent<BoxCollider>());
    // Triggers never push.
    EXPECT_NEAR(rb->velocity().z, 20.0f, 1e-3f);

    // 50 more steps bring the centre to 30 m and the tail to 28 m, well past the gate's far face
    // at 10.5 m.
    step(50);
    EXPECT_EQ(gateLog->triggerEnters, 1);
    EXPECT_EQ(gateLog->triggerExits, 1);
    EXPECT_EQ(rootLog->triggerExits, 1);
    EXPECT_EQ(shellLog->triggerExits, 1);
    EXPECT_EQ(gateLog->collisionEnters + rootLog->collisionEnters, 0);
}

// A trigger on a child of a moving body rides along with it.
TEST_F(ContactTest, TriggerOnABodyFollowsItAndReportsToTheBody) {
    // The post covers x from 2.5 to 3.5. The car's own box ends at 0.5 and passes clear of it,
    // while the sensor reaches from 0 to 4 and sweeps over it.
    GameObject* post = staticBox("Post", Vec3(3, 0, 10), Vec3(1, 1, 1), 0);
    auto* postLog = post->addComponent<Recorder>();
    GameObject* car = dynamicBox("Car", Vec3(0, 0, 0), Vec3(1, 1, 2), 1000);
    auto* rb = car->getComponent<RigidBody>();
    rb->setUseGravity(false);
    rb->setVelocity(Vec3(0, 0, 10));
    GameObject* sensor = GameObject::create("Sensor", car);
    auto* sensorBox = sensor->addComponent<BoxCollider>();
    sensorBox->setTrigger(true);
    sensorBox->setSize(Vec3(4, 1, 1));
    sensorBox->setCenter(Vec3(2, 0, 0)); // reaches out to the right
    auto* carLog = car->addComponent<Recorder>();
    auto* sensorLog = sensor->addComponent<Recorder>();
    // Two seconds at 10 m/s are 20 m. The sensor overlaps the post while the car's z is between 9
    // and 11, so both the enter and the exit fall within this run.
    step(100);
    EXPECT_EQ(sensorLog->triggerEnters, 1);
    EXPECT_EQ(carLog->triggerEnters, 1);
    EXPECT_EQ(postLog->triggerEnters, 1);
    // The post is told about the child's trigger collider, not about the car's solid box.
    EXPECT_EQ(postLog->triggerOthers[0], sensorBox);
    EXPECT_EQ(sensorLog->triggerExits, 1);
    EXPECT_EQ(postLog->triggerExits, 1);
    // The sensor neither pushed the post nor got pushed: the car never touched it.
    EXPECT_EQ(carLog->collisionEnters, 0);
    EXPECT_NEAR(car->transform().position().x, 0.0f, 1e-4f);
    EXPECT_NEAR(rb->velocity().z, 10.0f, 1e-3f);
}

TEST_F(ContactTest, CollisionBeginStayEndWithContactPoints) {
    GameObject* floor = ground(0, 8);
    auto* floorLog = floor->addComponent<Recorder>();
    // The ball starts exactly touching the ground, so the very first step must report the contact.
    GameObject* b = ball("Ball", Vec3(0, 0.5f, 0), 0.5f, 2);
    auto* ballLog = b->addComponent<Recorder>();

    step(1);
    ASSERT_EQ(ballLog->collisionEnters, 1);
    ASSERT_EQ(floorLog->collisionEnters, 1);
    const Collision& hit = ballLog->enters[0];
    EXPECT_EQ(hit.gameObject, floor);
    EXPECT_EQ(hit.collider, floor->getComponent<BoxCollider>());
    EXPECT_EQ(hit.rigidbody, nullptr);
    ASSERT_GE(hit.contactCount(), 1);
    EXPECT_NEAR(hit.getContact(0).point.y, 0.0f, 0.05f);
    EXPECT_NEAR(hit.getContact(0).point.x, 0.0f, 0.05f);
    // Normals point away from the other side.
    EXPECT_GT(hit.getContact(0).normal.y, 0.99f);
    EXPECT_EQ(hit.getContact(0).thisCollider, b->getComponent<SphereCollider>());
    const Collision& seenByFloor = floorLog->enters[0];
    // Each side receives the same contact from its own point of view: the other object is swapped
    // and, below, the normal is turned round.
    EXPECT_EQ(seenByFloor.gameObject, b);
    EXPECT_EQ(seenByFloor.rigidbody, b->getComponent<RigidBody>());
    ASSERT_GE(seenByFloor.contactCount(), 1);
    EXPECT_LT(seenByFloor.getContact(0).normal.y, -0.99f);

    step(20);
    EXPECT_EQ(ballLog->collisionEnters, 1);
    // The step that brings the enter brings no stay, so steps 2 to 21 make exactly 20.
    EXPECT_EQ(ballLog->collisionStays, 20); // every step of contact
    EXPECT_EQ(floorLog->collisionStays, 20);
    ASSERT_GE(ballLog->stays.back().contactCount(), 1);
    EXPECT_NEAR(ballLog->stays.back().getContact(0).point.y, 0.0f, 0.05f);
    EXPECT_EQ(ballLog->collisionExits, 0);

    // Lift it away: the contact ends once.
    b->transform().setPosition(Vec3(0, 5, 0));
    // Moving the Transform is enough to end the contact. The step that reports the exit must not
    // add a stay, which is why the count is still 20 at the end.
    step(1);
    EXPECT_EQ(ballLog->collisionExits, 1);
    EXPECT_EQ(floorLog->collisionExits, 1);
    EXPECT_EQ(ballLog->exits[0].gameObject, floor);
    step(5);
    EXPECT_EQ(ballLog->collisionExits, 1);
    EXPECT_EQ(ballLog->collisionStays, 20);
}

TEST_F(ContactTest, ImpactReportsRelativeVelocity) {
    ground();
    GameObject* b = ball("Ball", Vec3(0, 3, 0));
    b->getComponent<RigidBody>()->setVelocity(Vec3(0, -10, 0));
    auto* log = b->addComponent<Recorder>();
    // Stops at the step that brings the enter, with a cap so that a missed contact fails the test
    // instead of looping forever. The gap is 2.5 m, at most 13 steps at 10 m/s.
    for (int i = 0; i < 20 && log->collisionEnters == 0; ++i)
        step();
    ASSERT_EQ(log->collisionEnters, 1);
    // The ground comes up at the ball at about its falling speed.
    EXPECT_GT(log->enters[0].relativeVelocity.y, 9.0f);
    EXPECT_GT(log->enters[0].impulse.y, 0.0f);
}

TEST_F(ContactTest, StaticAndKinematicPairsMakeNoCollisionEvents) {
    auto* a = staticBox("A", Vec3(0, 0, 0), Vec3(2, 2, 2))->addComponent<Recorder>();
    GameObject* mover = staticBox("Mover", Vec3(0, 0, 5), Vec3(2, 2, 2));
    auto* kin = mover->addComponent<RigidBody>();
    kin->setKinematic(true);
    // This step puts the mover into the world apart from A, so that the next move creates a new
    // overlap instead of starting with one.
    step(1);
    // At z = 1 the mover covers 0 to 2 and A covers -1 to 1, a full metre of overlap. Neither side
    // is dynamic, so it still makes no event.
    mover->transform().setPosition(Vec3(0, 0, 1));
    step(3);
    EXPECT_EQ(a->collisionEnters, 0);
}

TEST_F(ContactTest, DisabledAndDestroyedObjectsReceiveNothing) {
    ground();
    GameObject* b = ball("Ball", Vec3(0, 0.5f, 0));
    auto* log = b->addComponent<Recorder>();
    // Disabled before the first step, so the contact begins while the recorder cannot hear it.
    log->setEnabled(false);
    step(3);
    EXPECT_EQ(log->collisionEnters + log->collisionStays, 0);
    log->setEnabled(true);
    step(1);
    // The contact is already running when the recorder comes back, so it joins in with a stay.
    EXPECT_EQ(log->collisionStays, 1);

    // The recorder goes with its object, so from here on only the world is asked.
    GameObject::destroy(b);
    step(3);
    EXPECT_EQ(world->bodyCount(), 0);
}

// A pickup: the car destroys it in its callback; nothing crashes and the
// pickup never hears from the car again.
struct Collector : Component {
    int taken = 0;
    void onTriggerEnter(Collider& other) override {
        ++taken;
        GameObject::destroy(other.gameObject());
    }
};

TEST_F(ContactTest, ObjectDestroyedInCallbackStopsItsEvents) {
    std::vector<Recorder*> pickups;
    for (int i = 0; i < 3; ++i) {
        // The pickups stand at 4.0, 4.5 and 5.0 and span 1.2 m together. The car is 2 m long, so
        // without the destruction it would overlap all three at once.
        GameObject* p = staticBox("Dollar", Vec3(0, 0, 4.0f + i * 0.5f), Vec3(1, 1, 0.2f), 12);
        p->getComponent<BoxCollider>()->setTrigger(true);
        pickups.push_back(p->addComponent<Recorder>());
    }
    GameObject* car = dynamicBox("Car", Vec3(0, 0, 0), Vec3(1, 1, 2), 1000);
    auto* rb = car->getComponent<RigidBody>();
    rb->setUseGravity(false);
    rb->setVelocity(Vec3(0, 0, 15));
    auto* collector = car->addComponent<Collector>();
    auto* carLog = car->addComponent<Recorder>();

    // 30 steps at 15 m/s are 9 m, which puts the tail at 8 m. Had a pickup survived, the car would
    // have left it by now and logged an exit.
    step(30);
    EXPECT_EQ(collector->taken, 3);
    // The recorder shares the car with the Collector and must still get each enter, although the
    // callback destroys the pickup concerned.
    EXPECT_EQ(carLog->triggerEnters, 3);
    EXPECT_EQ(carLog->triggerExits, 0); // the pickups were gone before the car left them
    EXPECT_EQ(world->colliderCount(), 1);
    EXPECT_GT(car->transform().position().z, 6.0f);
}

TEST_F(ContactTest, DeactivatedTriggerFiresAgainWhenBackOn) {
    // The car stands inside the gate for the whole test, so the events come from switching the
    // gate and not from movement.
    GameObject* gate = staticBox("Checkpoint", Vec3(0, 0, 0), Vec3(4, 4, 4), 15);
    gate->getComponent<BoxCollider>()->setTrigger(true);
    GameObject* car = dynamicBox("Car", Vec3(0, 0, 0), Vec3(1, 1, 1));
    car->getComponent<RigidBody>()->setUseGravity(false);
    auto* log = car->addComponent<Recorder>();
    step(2);
    EXPECT_EQ(log->triggerEnters, 1);
    gate->setActive(false);
    step(2);
    // Switching the trigger off sends no exit. Code that pairs enters with exits cannot rely on
    // one here.
    EXPECT_EQ(log->triggerExits, 0);
    gate->setActive(true);
    step(2);
    // The overlap counts as new once the gate is back, so the car gets a second enter without
    // having moved.
    EXPECT_EQ(log->triggerEnters, 2);
}

// Cases of the layer matrix: a body on the car's layer against the ground.
struct LayerCase {
    int groundLayer;
    int bodyLayer;
    // Whether the pair is switched off before the objects are made; otherwise the default applies,
    // under which layers collide.
    bool ignore;
    // The expected result: true if the ball stops on the ground, false if it falls through.
    bool rests;
};

class LayerTest : public PhysicsTest, public ::testing::WithParamInterface<LayerCase> {};

TEST_P(LayerTest, CollisionMatrixDecidesContacts) {
    LayerCase lc = GetParam();
    if (lc.ignore) Physics::ignoreLayerCollision(lc.groundLayer, lc.bodyLayer);
    // The layers are passed in the opposite order to the call above, which checks that the matrix
    // is symmetric.
    EXPECT_EQ(Physics::getIgnoreLayerCollision(lc.bodyLayer, lc.groundLayer), lc.ignore);
    GameObject* floor = ground(0, lc.groundLayer);
    auto* floorLog = floor->addComponent<Recorder>();
    GameObject* b = ball("Ball", Vec3(0, 1, 0));
    b->setLayer(lc.bodyLayer);
    step(50);
    if (lc.rests) {
        EXPECT_NEAR(b->transform().position().y, 0.5f, 0.05f);
        EXPECT_EQ(floorLog->collisionEnters, 1);
    } else {
        EXPECT_LT(b->transform().position().y, -1.0f);
        EXPECT_EQ(floorLog->collisionEnters, 0);
    }
}

// Besides ordinary pairs, these cover a layer against itself (0, 0) and layer 31, the highest bit
// of a 32-bit mask.
INSTANTIATE_TEST_SUITE_P(Layers, LayerTest,
                         ::testing::Values(LayerCase{8, 11, false, true}, LayerCase{8, 11, true, false},
                                           LayerCase{0, 0, true, false}, LayerCase{9, 10, true, false},
                                           LayerCase{31, 30, false, true}));

TEST_F(ContactTest, LayerChangeAtRunTimeTakesEffect) {
    Physics::ignoreLayerCollision(0, 10);
    ground(0, 0);
    GameObject* b = ball("Ball", Vec3(0, 0.5f, 0));
    b->setLayer(11);
    step(20);
    EXPECT_NEAR(b->transform().position().y, 0.5f, 0.05f);
    // The ball is resting on the ground at this moment, so the change has to break an existing
    // contact and not just prevent new ones.
    b->setLayer(10);
    step(20);
    EXPECT_LT(b->transform().position().y, 0.0f);
}

TEST_F(ContactTest, IgnoredLayersMakeNoTriggerEvents) {
    Physics::ignoreLayerCollision(12, 10);
    GameObject* item = staticBox("Dollar", Vec3(0, 0, 0), Vec3(2, 2, 2), 12);
    item->getComponent<BoxCollider>()->setTrigger(true);
    GameObject* opponent = dynamicBox("Opponent", Vec3(0, 0, 0), Vec3(1, 1, 1));
    opponent->setLayer(10);
    opponent->getComponent<RigidBody>()->setUseGravity(false);
    // The player overlaps the same item from a layer that is not ignored. Its one enter proves
    // that the trigger works, so the opponent's zero is due to the layers.
    GameObject* player = dynamicBox("Player", Vec3(0, 0, 0.2f), Vec3(1, 1, 1));
    player->setLayer(11);
    player->getComponent<RigidBody>()->setUseGravity(false);
    auto* opponentLog = opponent->addComponent<Recorder>();
    auto* playerLog = player->addComponent<Recorder>();
    step(2);
    EXPECT_EQ(opponentLog->triggerEnters, 0);
    EXPECT_EQ(playerLog->triggerEnters, 1);
}

TEST_F(ContactTest, RaycastFindsNearestOnMaskedLayers) {
    staticBox("Near", Vec3(0, 0, 5), Vec3(2, 2, 1), 3);
    staticBox("Far", Vec3(0, 0, 10), Vec3(2, 2, 1), 4);
    GameObject* trig = staticBox("Trigger", Vec3(0, 0, 2), Vec3(2, 2, 1), 4);
    trig->getComponent<BoxCollider>()->setTrigger(true);

    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast(Vec3(0, 0, 0), Vec3(0, 0, 1), 100, hit));
    // The trigger at z = 2 is closer, but a ray skips triggers by default. Near's front face is at
    // 5 - 0.5 = 4.5.
    EXPECT_EQ(hit.gameObject()->name(), "Near");
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
    EXPECT_NEAR(hit.point.z, 4.5f, 1e-3f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);

    // The mask removes layer 3 and with it Near. The trigger shares layer 4 with Far and is still
    // skipped, so mask and trigger setting act separately.
    ASSERT_TRUE(Physics::raycast(Vec3(0, 0, 0), Vec3(0, 0, 1), 100, hit, ~(1u << 3)));
    EXPECT_EQ(hit.gameObject()->name(), "Far");
    ASSERT_TRUE(Physics::raycast(Vec3(0, 0, 0), Vec3(0, 0, 1), 100, hit, Physics::ALL_LAYERS,
                                 QueryTriggers::Collide));
    EXPECT_EQ(hit.gameObject()->name(), "Trigger");
    // Three ways to miss: a ray that ends before 4.5 m, a direction of zero length, and a mask
    // holding only layer 7, where nothing stands.
    EXPECT_FALSE(Physics::raycast(Vec3(0, 0, 0), Vec3(0, 0, 1), 4.0f));
    EXPECT_FALSE(Physics::raycast(Vec3(0, 0, 0), Vec3(0, 0, 0), 100));
    EXPECT_FALSE(Physics::raycast(Vec3(0, 0, 0), Vec3(0, 0, 1), 100, 1u << 7));

    // Colliders sit at their centre, scaled with their object.
    GameObject* side = GameObject::create("Side");
    side->transform().setPosition(Vec3(20, 0, 0));
    side->transform().setLocalScale(Vec3(2, 2, 2));
    // The centre is in local units, so 3 along z becomes 6 in the world at scale 2, which is where
    // the ray comes down.
    side->addComponent<SphereCollider>()->setCenter(Vec3(0, 0, 3));
    ASSERT_TRUE(Physics::raycast(Vec3(20, 10, 6), Vec3(0, -1, 0), 20, hit));
    EXPECT_EQ(hit.gameObject(), side);
    EXPECT_NEAR(hit.point.y, 1.0f, 1e-3f); // radius 0.5 x scale 2
}

TEST_F(ContactTest, RaycastReportsTheChildColliderOfACompoundBody) {
    GameObject* car = GameObject::create("Car");
    car->addComponent<RigidBody>()->setUseGravity(false);
    GameObject* front = GameObject::create("Front", car);
    front->transform().setLocalPosition(Vec3(0, 0, 2));
    front->addComponent<BoxCollider>();
    GameObject* back = GameObject::create("Back", car);
    back->transform().setLocalPosition(Vec3(0, 0, -2));
    back->addComponent<SphereCollider>();
    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast(Vec3(0, 5, -2), Vec3(0, -1, 0), 10, hit));
    // The hit names the child that owns the collider, while its rigidbody and transform are those
    // of the body on the root.
    EXPECT_EQ(hit.gameObject(), back);
    EXPECT_EQ(hit.rigidbody, car->getComponent<RigidBody>());
    EXPECT_EQ(hit.transform(), &car->transform());
    ASSERT_TRUE(Physics::raycast(Vec3(0, 5, 2), Vec3(0, -1, 0), 10, hit));
    EXPECT_EQ(hit.gameObject(), front);
}

TEST_F(ContactTest, MeshColliderBadInputIsLoggedAndIgnored) {
    LogCapture logs;
    GameObject* o = GameObject::create("Road");
    auto* mesh = o->addComponent<MeshCollider>();
    // Index 5 does not exist among three vertices. The whole mesh is refused, not just the bad
    // triangle, so the count stays at 0.
    mesh->setMesh({Vec3(0), Vec3(1, 0, 0), Vec3(0, 0, 1)}, {0, 1, 5});
    EXPECT_TRUE(logs.contains("out of range"));
    EXPECT_EQ(mesh->triangleCount(), 0);
    mesh->setMesh({Vec3(0), Vec3(1, 0, 0)}, {0, 1});
    EXPECT_TRUE(logs.contains("multiple of 3"));
    step(2);
    // The point (0.2, 0.2) lies inside the triangle of the first refused mesh, so a hit here would
    // mean that it got in after all.
    EXPECT_FALSE(Physics::raycast(Vec3(0.2f, 1, 0.2f), Vec3(0, -1, 0), 5));
    // The same component must accept a good mesh after the refusals. The order 0, 2, 1 turns the
    // face normal up, towards the ray.
    mesh->setMesh({Vec3(-1, 0, -1), Vec3(1, 0, -1), Vec3(0, 0, 1)}, {0, 2, 1});
    EXPECT_TRUE(Physics::raycast(Vec3(0, 1, 0), Vec3(0, -1, 0), 5));
}

} // namespace
} // namespace nc::test
