#include "content/SceneTestFixture.h"
#include "engine/core/Core.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "garage/ShowRoom.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace nc;

namespace {

constexpr float ASPECT = 800.0f / 480.0f;

struct ShowroomStageTest : test::SceneTest {
    ShowroomStageTest() : SceneTest({.tag = "showroom-stage"}) {}

    ShowRoom* open() {
        EXPECT_TRUE(engine->scenes().loadScene("Showroom"));
        frames(2);
        return engine->scenes().activeScene()->findComponent<ShowRoom>();
    }
};

// Where the painted body of a car lands on the screen: viewport corners
// (0..1 from the bottom left) of its projected bounding box.
struct ScreenBox {
    Vec2 lo{1e9f}, hi{-1e9f};
    Vec2 middle() const { return (lo + hi) * 0.5f; }
};

ScreenBox onScreen(GameObject* car, const Camera& camera) {
    ScreenBox box;
    Transform* body = car->transform().find("Body");
    const Mesh& mesh = *body->gameObject()->getComponent<MeshRenderer>()->mesh;
    Vec3 lo, hi;
    mesh.bounds(lo, hi);
    Mat4 toWorld = body->localToWorldMatrix();
    for (int i = 0; i < 8; ++i) {
        Vec3 corner((i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z);
        Vec3 p = camera.worldToViewportPoint(Vec3(toWorld * Vec4(corner, 1)), ASPECT);
        box.lo = glm::min(box.lo, Vec2(p));
        box.hi = glm::max(box.hi, Vec2(p));
    }
    return box;
}

} // namespace

// Between the upgrade card (right edge x 248) and the paint card (left edge
// x 636), under the car's name and over the play button, whichever way the
// turntable has turned the car.
TEST_F(ShowroomStageTest, TheCarFillsTheViewBetweenTheCardsAsItTurns) {
    ShowRoom* screen = open();
    ASSERT_NE(screen, nullptr);
    Camera* camera = Camera::main();
    ASSERT_NE(camera, nullptr);
    for (int car = 0; car < static_cast<int>(screen->cars.size()); ++car) {
        for (float turn : {0.0f, 40.0f, 90.0f, 150.0f, 230.0f}) {
            SCOPED_TRACE("car " + std::to_string(car) + " turned " + std::to_string(turn));
            screen->transform().setLocalEulerAngles(Vec3(0, turn, 0));
            ScreenBox box = onScreen(screen->cars[static_cast<std::size_t>(car)], *camera);
            EXPECT_GT(box.middle().x, 300.0f / 800);
            EXPECT_LT(box.middle().x, 584.0f / 800);
            EXPECT_GT(box.middle().y, 1 - 360.0f / 480);
            EXPECT_LT(box.middle().y, 1 - 180.0f / 480);
            EXPECT_GT(box.hi.x - box.lo.x, 0.25f) << "big enough to show its shape, even nose on";
            EXPECT_LT(box.hi.x - box.lo.x, 0.75f);
            EXPECT_LT(box.hi.y, 1 - 100.0f / 480) << "clear of the car's name";
        }
        screen->NextCar();
    }
}

// The key light and the fill keep a white car below full white on every
// face the camera sees, and light its roof, its near side and its far side
// differently, so the shape shows in any paint.
TEST_F(ShowroomStageTest, StudioLightShowsTheShapeOfAWhiteCar) {
    open();
    Light* sun = engine->scenes().activeScene()->findComponent<Light>();
    RenderSettings* look = engine->scenes().activeScene()->findComponent<RenderSettings>();
    Camera* camera = Camera::main();
    ASSERT_TRUE(sun && look && camera);
    Vec3 toLight = -glm::normalize(sun->transform().forward());
    Vec3 toCamera = -camera->transform().forward();
    Vec3 side = glm::normalize(Vec3(toCamera.x, 0, toCamera.z));
    auto white = [&](const Vec3& n) {
        float lit = sun->intensity * std::max(glm::dot(n, toLight), 0.0f);
        return std::max({look->ambient.r, look->ambient.g, look->ambient.b}) * (0.8f + 0.2f * n.y) + lit;
    };
    float roof = white(Vec3(0, 1, 0)), near = white(side), away = white(Vec3(-side.z, 0, side.x));
    for (float b : {roof, near, away})
        EXPECT_LT(b, 1.0f);
    EXPECT_GT(std::abs(roof - near), 0.1f);
    EXPECT_GT(std::abs(near - away), 0.1f);
}
