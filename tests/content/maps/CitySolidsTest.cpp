#include "content/maps/CityFixture.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Camera.h"
#include "race/Game.h"
#include "race/Layers.h"
#include "vehicles/CameraController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace nc::maps::test {
namespace {

bool inside(const SolidBox& b, const Vec3& p) {
    const Vec3 l = glm::inverse(b.rotation) * (p - b.center);
    return std::fabs(l.x) < b.half.x && std::fabs(l.y) < b.half.y && std::fabs(l.z) < b.half.z;
}

// The camera's place and the corners of its near plane.
std::vector<Vec3> viewPoints(const Transform& t, const Camera& cam) {
    const float halfH = cam.nearClip * std::tan(cam.fieldOfView * 0.5f * math::DEG2RAD),
                halfW = halfH * 16 / 9;
    std::vector<Vec3> points{t.position()};
    for (float sx : {-1.0f, 1.0f})
        for (float sy : {-1.0f, 1.0f})
            points.push_back(t.position() + t.forward() * cam.nearClip + t.right() * (sx * halfW) +
                             t.up() * (sy * halfH));
    return points;
}

class CitySolids : public CityTest, public ::testing::WithParamInterface<int> {
protected:
    void TearDown() override {
        Game::gameState = Game::START;
        CityTest::TearDown();
    }
};

// A car lifted a metre off the road (up on the barrier, over a kerb) lets its
// chase camera look over the barrier, into the pillars, parked cabs and
// buildings beside the road. The camera must come in front of them instead.
TEST_P(CitySolids, ChaseCameraNeverEndsInsideABuilding) {
    load(GetParam());
    const CityLayout& L = *city.layout;
    ASSERT_FALSE(city.solids.empty());
    GameObject* camObject = scene->createObject("Camera");
    const Camera* cam = camObject->addComponent<Camera>();
    auto* chase = camObject->addComponent<CameraController>();
    chase->distance = 7.5f; // as in the race
    GameObject* car = scene->createObject("Car");
    Game::gameState = Game::RUNNING;

    auto inAny = [&](const std::vector<Vec3>& points) {
        for (const SolidBox& b : city.solids)
            if (std::any_of(points.begin(), points.end(), [&](const Vec3& p) { return inside(b, p); }))
                return &b;
        return static_cast<const SolidBox*>(nullptr);
    };
    int wouldEnter = 0, entered = 0;
    for (int road = 0; road < L.roads.roadCount(); ++road) {
        const Centreline& line = L.roads.line(road);
        const float edge = L.roads.halfWidth(road) - 1.1f;
        for (float s = 0; s < line.length(); s += 4) {
            const RoadSample rs = line.at(s);
            for (float lateral : {-edge, edge}) {
                const Vec3 at = rs.pos + rs.right * lateral + Vec3(0, 1.0f, 0);
                if (L.roads.clearance(Vec2(at.x, at.z), 40) > -1.0f) continue; // a junction's mouth
                for (int yaw = 0; yaw < 360; yaw += 20) {
                    car->transform().setPosition(at);
                    car->transform().setEulerAngles(Vec3(0, static_cast<float>(yaw), 0));
                    // Where the camera would stand with nothing in its way.
                    Transform& t = chase->transform();
                    t.setPosition(at + Vec3(0, CameraController::HEIGHT, 0) -
                                  car->transform().forward() * chase->distance);
                    t.lookAt(at);
                    if (inAny(viewPoints(t, *cam))) ++wouldEnter;
                    chase->setTarget(&car->transform());
                    chase->lateUpdate();
                    if (const SolidBox* b = inAny(viewPoints(t, *cam)); b && entered++ == 0)
                        ADD_FAILURE() << "camera at (" << t.position().x << ", " << t.position().y << ", "
                                      << t.position().z << ") inside the box at (" << b->center.x << ", "
                                      << b->center.y << ", " << b->center.z << "), car yaw " << yaw;
                }
            }
        }
    }
    EXPECT_GT(wouldEnter, 0) << "the scan never met a building";
    EXPECT_EQ(entered, 0);
}

// The solids are for the camera only: they stand off the roads, and a car
// thrown at one goes through it rather than bouncing off.
TEST_P(CitySolids, StandOffTheRoadsAndStopNoCar) {
    load(GetParam());
    const CityLayout& L = *city.layout;
    for (const SolidBox& b : city.solids) {
        const Vec3 x = b.rotation * Vec3(b.half.x, 0, 0), z = b.rotation * Vec3(0, 0, b.half.z);
        for (float sx : {-1.0f, 0.0f, 1.0f})
            for (float sz : {-1.0f, 0.0f, 1.0f}) {
                const Vec3 p = b.center + x * sx + z * sz;
                ASSERT_GT(L.roads.clearance(Vec2(p.x, p.z), 60), 0.5f)
                    << "the box at (" << b.center.x << ", " << b.center.z << ") stands on a road";
            }
    }
    // The tallest near the road, hit at its side halfway up.
    const SolidBox& target =
        *std::max_element(city.solids.begin(), city.solids.end(),
                          [](const SolidBox& a, const SolidBox& b) { return a.half.y < b.half.y; });
    const Vec3 side = target.rotation * Vec3(1, 0, 0);
    GameObject* thrown = scene->createObject("Car");
    thrown->setLayer(Layers::PLAYER);
    const Vec3 start = target.center - side * (target.half.x + 3);
    thrown->transform().setPosition(start);
    thrown->addComponent<BoxCollider>()->setSize(Vec3(2.0f, 1.2f, 4.5f));
    auto* body = thrown->addComponent<RigidBody>();
    body->setUseGravity(false);
    body->setVelocity(side * 40.0f);
    frames(30);
    EXPECT_GT(glm::dot(body->velocity(), side), 39.0f) << "a solid stopped the car";
    EXPECT_GT(glm::dot(thrown->transform().position() - start, side), 19.0f);
}

INSTANTIATE_TEST_SUITE_P(Cities, CitySolids, ::testing::Range(0, MAP_DEFINITION_COUNT),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(mapName(info.param));
                         });

} // namespace
} // namespace nc::maps::test
