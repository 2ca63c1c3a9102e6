/*
 * Builds one city at a time through the CityTest fixture and checks the scene that comes out: how
 * pickups move and how large they are, whether barriers hold a rigid body, whether a rebuild
 * repeats itself, how far scenery is merged, and what an unknown id gives. Each test calls load()
 * first, because that fills the city the checks read. Tests about motion then step the scene with
 * frames() before they measure.
 */
#include "content/maps/CityFixture.h"
#include "content/maps/CityLayout.h"
#include "content/maps/PickupSpinner.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/MeshRenderer.h"
#include "track/Map.h"
#include "track/Path.h"

#include <gtest/gtest.h>

#include <cmath>

namespace nc::maps::test {
namespace {

TEST_F(CityTest, PickupModelsSpinAndBobWhileTheTriggerStaysPut) {
    load(0);
    GameObject* item = city.pickups.front();
    GameObject* model = item->transform().child(0)->gameObject();
    ASSERT_NE(model->getComponent<PickupSpinner>(), nullptr);
    const Vec3 where = item->transform().position();
    const Quat before = model->transform().rotation();
    // The range starts inside out, so the first frame's height replaces both ends.
    float lo = 1e9f, hi = -1e9f;
    for (int i = 0; i < 120; ++i) {
        frames(1);
        float y = model->transform().position().y - where.y;
        lo = std::min(lo, y);
        hi = std::max(hi, y);
    }
    // Exact equality is meant: only the child model may move, and its parent keeps the pickup's
    // place.
    EXPECT_EQ(item->transform().position(), where);
    // The dot product of two unit quaternions is the cosine of half the angle between them, so
    // 0.999 asks for a turn of about 5 degrees. The absolute value is needed because q and -q are
    // the same rotation.
    EXPECT_LT(std::fabs(glm::dot(before, model->transform().rotation())), 0.999f) << "the model did not turn";
    EXPECT_GT(hi - lo, 0.1f);
    EXPECT_LE(hi, 0.16f);
    EXPECT_GE(lo, -0.16f);
}

// Bottles and coins float a metre over the road at a size a player would
// carry, while their triggers still reach down through the cars' bodies.
TEST_F(CityTest, PickupsFloatAMetreUpAtTheSizeOfBottlesAndCoins) {
    load(1);
    ASSERT_FALSE(city.pickups.empty());
    for (GameObject* item : city.pickups) {
        SCOPED_TRACE(item->name());
        const Vec3 at = item->transform().position();
        const float road = city.layout->roadHeight(Vec2(at.x, at.z));
        MeshRenderer* model = item->getComponentInChildren<MeshRenderer>();
        ASSERT_NE(model, nullptr);
        Vec3 lo, hi;
        model->mesh->bounds(lo, hi);
        // Mesh bounds are in the mesh's own space, so adding lo.y to the world height gives the
        // model's underside only while the model is upright and unscaled.
        const float base = model->transform().position().y + lo.y - road;
        EXPECT_GE(base, 0.8f);
        EXPECT_LE(base, 1.3f);
        if (item->name() == "Dollar") {
            EXPECT_GE(hi.x - lo.x, 0.5f);
            EXPECT_LE(hi.x - lo.x, 1.0f);
        } else {
            EXPECT_GE(hi.y - lo.y, 0.5f);
            EXPECT_LE(hi.y - lo.y, 1.2f);
            EXPECT_LE(hi.x - lo.x, 0.6f);
        }
        auto* trigger = item->getComponent<SphereCollider>();
        ASSERT_NE(trigger, nullptr);
        // The collider's centre is an offset from the pickup. A middle 1.2 m above the road with a
        // radius of 1 m spans 0.2 to 2.2 m, low enough for the 0.3 m limit.
        const float middle = at.y + trigger->center().y - road;
        EXPECT_LE(middle - trigger->radius(), 0.3f) << "the trigger no longer reaches down to the cars";
        EXPECT_GE(middle + trigger->radius(), base + (hi.y - lo.y)) << "the model sticks out of its trigger";
    }
}

// A car-sized body thrown sideways at 150 m/s stays inside the barriers.
TEST_F(CityTest, BarriersHoldAFastCar) {
    load(2);
    const CityLayout& L = *city.layout;
    for (float side : {-1.0f, 1.0f}) {
        RoadSample rs = L.main.at(300);
        GameObject* car = scene->createObject("Crash");
        car->setLayer(11);
        // The car starts 4 m off the centre on the side away from the barrier it is thrown at, so
        // it crosses the middle of the road first.
        car->transform().setPosition(rs.pos + Vec3(0, 0.9f, 0) - rs.right * (side * 4.0f));
        car->transform().setRotation(math::lookRotation(rs.forward));
        car->addComponent<BoxCollider>()->setSize(Vec3(2.0f, 1.2f, 4.5f));
        auto* body = car->addComponent<RigidBody>();
        body->setMass(1500);
        body->setVelocity(rs.right * (side * 150.0f));
        frames(60);
        Vec3 p = car->transform().position();
        // The sideways offset is measured along the right vector of the starting sample, not of
        // the road where the car ends up.
        float lateral = glm::dot(p - rs.pos, rs.right);
        EXPECT_LT(std::fabs(lateral), L.halfWidth + 0.5f) << "side " << side;
        EXPECT_LT(p.y, 6.0f) << "it flew over";
        GameObject::destroy(car);
        frames(1);
    }
}

TEST_F(CityTest, BuildingTheSameCityTwiceGivesTheSameCity) {
    load(4);
    // The stats are copied and the pickups kept as positions, not pointers, because the second
    // load() refills city.
    const CityStats first = city.stats;
    std::vector<Vec3> pickups;
    for (GameObject* p : city.pickups)
        pickups.push_back(p->transform().position());
    load(4);
    EXPECT_EQ(city.stats.triangleCount, first.triangleCount);
    EXPECT_EQ(city.stats.buildingCount, first.buildingCount);
    // Equal sizes must be certain before the loop indexes one list by the other's length. Pickups
    // are compared in order, so a reshuffle fails too.
    ASSERT_EQ(city.pickups.size(), pickups.size());
    for (size_t i = 0; i < pickups.size(); ++i)
        EXPECT_EQ(city.pickups[i]->transform().position(), pickups[i]);
}

TEST_F(CityTest, StaticGeometryIsMergedIntoFewMeshes) {
    load(5);
    int renderers = 0;
    Transform* scenery = city.root->transform().find("Scenery");
    ASSERT_NE(scenery, nullptr);
    for (Transform* t : scenery->children())
        if (t->gameObject()->getComponent<MeshRenderer>()) ++renderers;
    EXPECT_GT(renderers, 4);
    EXPECT_LT(renderers, 120);
    EXPECT_EQ(city.stats.barrierCount,
              static_cast<int>(city.root->transform().find("Barriers")->childCount()));
}

TEST_F(CityTest, UnknownMapBuildsTokyo) {
    // The capture has to exist before load(), or the warning would be logged unseen.
    LogCapture log;
    load(42);
    EXPECT_EQ(city.mapId, 0);
    EXPECT_TRUE(log.contains("No map 42"));
    EXPECT_NEAR(city.stats.lapLength, buildLayout(mapDefinition(0))->main.length(), 0.01f);
}

} // namespace
} // namespace nc::maps::test
