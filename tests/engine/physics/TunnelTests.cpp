#include "PhysicsTestUtil.h"

#include "engine/physics/CapsuleCollider.h"

#include <cctype>

namespace nc::test {
namespace {

// A body at nitro speed against a 1 m barrier or a thin road mesh.
struct TunnelCase {
    const char* name;
    int shape;     // 0 box 2 x 1 x 4, 1 sphere r 0.5, 2 capsule r 0.4 h 2
    Vec3 velocity; // m/s
    bool roadMesh; // against the road mesh instead of the barrier
    int subSteps;
    float yaw = 0; // degrees; 90 puts the box's 2 m side first
};

class TunnelTest : public PhysicsTest, public ::testing::WithParamInterface<TunnelCase> {};

TEST_P(TunnelTest, FastBodyDoesNotPassThrough) {
    TunnelCase tc = GetParam();
    world->setSubSteps(tc.subSteps);
    if (tc.roadMesh) {
        // Two triangles, no thickness at all.
        GameObject* road = GameObject::create("Road");
        road->addComponent<MeshCollider>()->setMesh(
            {Vec3(-500, 0, -500), Vec3(500, 0, -500), Vec3(500, 0, 500), Vec3(-500, 0, 500)},
            {0, 2, 1, 0, 3, 2});
    } else {
        staticBox("Barrier", Vec3(0, 0, 20), Vec3(40, 6, 1), 8);
    }
    GameObject* o = GameObject::create("Car");
    o->transform().setPosition(tc.roadMesh ? Vec3(0, 3, 0) : Vec3(0, 0, 0));
    o->transform().setEulerAngles(Vec3(0, tc.yaw, 0));
    switch (tc.shape) {
    case 0:
        o->addComponent<BoxCollider>()->setSize(Vec3(2, 1, 4));
        break;
    case 1:
        o->addComponent<SphereCollider>()->setRadius(0.5f);
        break;
    default: {
        auto* cap = o->addComponent<CapsuleCollider>();
        cap->setRadius(0.4f);
        cap->setDirection(2);
        break;
    }
    }
    auto* rb = o->addComponent<RigidBody>();
    rb->setMass(1500);
    rb->setUseGravity(tc.roadMesh);
    rb->setVelocity(tc.velocity);
    auto* log = o->addComponent<Recorder>();
    float worst = tc.roadMesh ? 1e9f : -1e9f;
    for (int i = 0; i < 100; ++i) {
        step(1);
        Vec3 p = o->transform().position();
        worst = tc.roadMesh ? std::min(worst, p.y) : std::max(worst, p.z);
    }
    if (tc.roadMesh)
        EXPECT_GT(worst, 0.0f) << tc.name;
    else
        EXPECT_LT(worst, 20.0f) << tc.name; // the centre never crossed the barrier's middle
    Vec3 p = o->transform().position();
    if (tc.roadMesh)
        EXPECT_GT(p.y, 0.2f) << tc.name;
    else
        EXPECT_LT(p.z, 19.5f) << tc.name;
    EXPECT_GE(log->collisionEnters, 1) << tc.name;
}

INSTANTIATE_TEST_SUITE_P(Nitro, TunnelTest,
                         // One sub-step moves 3 m at 150 m/s: more than a sphere, a capsule or a
                         // sideways car plus the barrier, so these pass only thanks to the sweep.
                         ::testing::Values(TunnelCase{"box head on", 0, Vec3(0, 0, 150), false, 2},
                                           TunnelCase{"box sideways, one sub-step", 0, Vec3(0, 0, 150), false,
                                                      1, 90},
                                           TunnelCase{"box at an angle", 0, Vec3(75, 0, 130), false, 2},
                                           TunnelCase{"sphere, one sub-step", 1, Vec3(0, 0, 150), false, 1},
                                           TunnelCase{"capsule", 2, Vec3(0, 0, 150), false, 1},
                                           TunnelCase{"box 300 m/s", 0, Vec3(0, 0, 300), false, 2},
                                           TunnelCase{"box into the road", 0, Vec3(0, -150, 40), true, 2},
                                           TunnelCase{"sphere into the road", 1, Vec3(0, -150, 0), true, 1}),
                         [](const ::testing::TestParamInfo<TunnelCase>& info) {
                             std::string name;
                             for (const char* c = info.param.name; *c; ++c)
                                 if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
                             return name;
                         });

TEST(TunnelAngle, GlancingHitSlidesAlongTheBarrier) {
    Engine engine;
    PhysicsWorld& world = installPhysics(engine);
    (void)world;
    GameObject* barrier = GameObject::create("Barrier");
    barrier->transform().setPosition(Vec3(10, 0, 0));
    barrier->addComponent<BoxCollider>()->setSize(Vec3(1, 6, 400));
    GameObject* o = GameObject::create("Car");
    o->addComponent<BoxCollider>()->setSize(Vec3(2, 1, 4));
    auto* rb = o->addComponent<RigidBody>();
    rb->setMass(1500);
    rb->setUseGravity(false);
    rb->setFreezeRotation(true);
    rb->setVelocity(Vec3(30, 0, 146)); // about 12 degrees into the wall
    for (int i = 0; i < 50; ++i)
        engine.runFrame(Time::FIXED_DELTA_TIME);
    EXPECT_LT(o->transform().position().x, 9.5f);
    // It keeps most of its speed along the wall instead of stopping dead.
    EXPECT_GT(rb->velocity().z, 120.0f);
}

} // namespace
} // namespace nc::test
