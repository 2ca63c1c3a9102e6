// Static colliders that code moves in every way a transform can change: the
// world notices each at the next step, whether the object itself, a parent
// or a grandparent moved, the object changed parent, or its layer changed.

#include "PhysicsTestUtil.h"

#include <cctype>
#include <functional>
#include <ostream>

namespace nc::test {
namespace {

struct Rig {
    GameObject* grandparent;
    GameObject* parent;
    GameObject* other; // a second parent, 50 m along x
    GameObject* box;   // 1 m box, starts at (0, 0, 10)
};

struct MoveCase {
    const char* name;
    std::function<void(Rig&)> move;
    Vec3 expected; // where the box is afterwards
};

void PrintTo(const MoveCase& c, std::ostream* os) {
    *os << c.name;
}

class StaticMoveTest : public PhysicsTest, public ::testing::WithParamInterface<MoveCase> {
protected:
    Rig rig() {
        Rig r;
        r.grandparent = GameObject::create("City");
        r.parent = GameObject::create("Barriers", r.grandparent);
        r.parent->transform().setLocalPosition(Vec3(0, 0, 10));
        r.other = GameObject::create("Other");
        r.other->transform().setPosition(Vec3(50, 0, 0));
        r.box = GameObject::create("Barrier", r.parent);
        r.box->addComponent<BoxCollider>();
        // Siblings that stay put share the parent with the box.
        for (int i = 1; i <= 3; ++i) {
            GameObject* s = GameObject::create("Sibling", r.parent);
            s->transform().setLocalPosition(Vec3(0, 0, -5.0f * i));
            s->addComponent<BoxCollider>();
        }
        return r;
    }

    // The box, seen from straight above: the name of what a ray meets there.
    std::string above(const Vec3& at) {
        RaycastHit hit;
        if (!Physics::raycast(at + Vec3(0, 20, 0), Vec3(0, -1, 0), 40, hit)) return "nothing";
        return hit.gameObject()->name();
    }
};

TEST_P(StaticMoveTest, MovedAtTheNextStep) {
    const MoveCase& mc = GetParam();
    Rig r = rig();
    step(3);
    ASSERT_EQ(above(Vec3(0, 0, 10)), "Barrier");
    mc.move(r);
    step(1);
    EXPECT_EQ(above(mc.expected), "Barrier") << mc.name;
    EXPECT_NE(above(Vec3(0, 0, 10)), "Barrier") << mc.name;
    // It keeps following later moves of the same kind.
    step(5);
    EXPECT_EQ(above(mc.expected), "Barrier") << mc.name;
}

INSTANTIATE_TEST_SUITE_P(
    Moves, StaticMoveTest,
    ::testing::Values(
        MoveCase{"own position", [](Rig& r) { r.box->transform().setLocalPosition(Vec3(4, 0, 0)); },
                 Vec3(4, 0, 10)},
        MoveCase{"parent position", [](Rig& r) { r.parent->transform().setLocalPosition(Vec3(0, 0, 30)); },
                 Vec3(0, 0, 30)},
        MoveCase{"grandparent turned",
                 [](Rig& r) { r.grandparent->transform().setEulerAngles(Vec3(0, 90, 0)); }, Vec3(10, 0, 0)},
        MoveCase{"grandparent scaled",
                 [](Rig& r) { r.grandparent->transform().setLocalScale(Vec3(2, 2, 2)); }, Vec3(0, 0, 20)},
        MoveCase{"new parent", [](Rig& r) { r.box->transform().setParent(&r.other->transform(), false); },
                 Vec3(50, 0, 0)},
        MoveCase{"made a root",
                 [](Rig& r) {
                     r.box->transform().setParent(nullptr, false);
                     r.box->transform().setLocalPosition(Vec3(-20, 0, 0));
                 },
                 Vec3(-20, 0, 0)}),
    [](const ::testing::TestParamInfo<MoveCase>& info) {
        std::string name;
        for (const char* c = info.param.name; *c; ++c)
            if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
        return name;
    });

TEST_F(PhysicsTest, StaticLayerChangeTakesEffect) {
    Physics::ignoreLayerCollision(3, 1);
    GameObject* floor = ground(0, 0);
    GameObject* b = ball("Ball", Vec3(0, 0.5f, 0));
    b->setLayer(1);
    step(20);
    EXPECT_NEAR(b->transform().position().y, 0.5f, 0.05f);
    floor->setLayer(3);
    step(20);
    EXPECT_LT(b->transform().position().y, 0.0f);
}

// Static colliders touching each other in great numbers make no events and
// leave the bodies among them simulated as before.
TEST_F(PhysicsTest, CrowdedStaticCollidersStayQuiet) {
    ground();
    std::vector<Recorder*> logs;
    for (int i = 0; i < 200; ++i) {
        GameObject* wall =
            staticBox("Barrier", Vec3(0.5f * static_cast<float>(i), 0.5f, 5), Vec3(1, 1, 1), 8);
        logs.push_back(wall->addComponent<Recorder>());
    }
    GameObject* b = ball("Ball", Vec3(10, 0.5f, 0));
    b->getComponent<RigidBody>()->setVelocity(Vec3(0, 0, 8));
    auto* ballLog = b->addComponent<Recorder>();
    step(60);
    int wallEnters = 0;
    for (Recorder* log : logs)
        wallEnters += log->collisionEnters + log->triggerEnters;
    EXPECT_GE(ballLog->collisionEnters, 2); // the ground, then the wall
    EXPECT_GE(wallEnters, 1);
    EXPECT_LE(wallEnters, 5); // only the boxes the ball met
    EXPECT_LT(b->transform().position().z, 4.5f);
}

} // namespace
} // namespace nc::test
