/*
 * Checks where a camera puts world points on the screen, what depth they get, and which camera
 * counts as the main one. Each test builds an Engine first and then its cameras, and compares
 * projected points with positions worked out by hand from the camera's place and direction.
 */
#include "engine/render/Camera.h"
#include "engine/core/Core.h"

#include <gtest/gtest.h>

namespace nc {
namespace {

Camera* makeCamera(const char* name, Vec3 pos, Vec3 lookAt, bool isMain = false) {
    GameObject* o = GameObject::create(name);
    // The position is set first because the direction to the target depends on where the object
    // stands.
    o->transform().setPosition(pos);
    o->transform().lookAt(lookAt);
    auto* c = o->addComponent<Camera>();
    c->isMain = isMain;
    return c;
}

// Our world is y up, +z forward, +x right; the view must keep that picture.
TEST(CameraTest, PointsProjectWithTheWorldsHandedness) {
    Engine engine;
    Camera* cam = makeCamera("Cam", Vec3(0, 0, -10), Vec3(0, 0, 0));
    struct Case {
        Vec3 world;
        float x, y; // expected viewport side: -1 left/below centre, 0 centre, 1 right/above
        bool inFront;
    } cases[] = {
        {{0, 0, 0}, 0, 0, true}, {{2, 0, 0}, 1, 0, true},   {{-2, 0, 0}, -1, 0, true},
        {{0, 2, 0}, 0, 1, true}, {{0, -2, 0}, 0, -1, true}, {{0, 0, -20}, 0, 0, false},
    };
    for (const Case& c : cases) {
        Vec3 v = cam->worldToViewportPoint(c.world, 16.0f / 9.0f);
        // Viewport coordinates run from 0 to 1 with the centre at 0.5. The band from 0.49 to 0.51
        // counts as centre, so rounding does not pick a side.
        auto side = [](float t) { return t > 0.51f ? 1.0f : (t < 0.49f ? -1.0f : 0.0f); };
        SCOPED_TRACE(testing::Message() << c.world.x << "," << c.world.y << "," << c.world.z);
        EXPECT_EQ(v.z > 0, c.inFront);
        if (c.inFront) {
            EXPECT_EQ(side(v.x), c.x);
            EXPECT_EQ(side(v.y), c.y);
        }
    }
    // Straight ahead: the centre of the screen, at its distance.
    Vec3 centre = cam->worldToViewportPoint(Vec3(0, 0, 0), 1.5f);
    EXPECT_NEAR(centre.x, 0.5f, 1e-5f);
    EXPECT_NEAR(centre.y, 0.5f, 1e-5f);
    EXPECT_NEAR(centre.z, 10.0f, 1e-4f);
}

TEST(CameraTest, ClipDepthOfAPointInFrontIsInsideTheDepthRange) {
    Engine engine;
    Camera* cam = makeCamera("Cam", Vec3(5, 3, 5), Vec3(5, 3, 50));
    cam->nearClip = 0.5f;
    cam->farClip = 100.0f;
    // The view matrix stands on the right, so it is applied to the point first.
    Mat4 vp = cam->projectionMatrix(1.6f) * cam->viewMatrix();
    // The camera stands at z = 5 and looks along +z, so d is the distance ahead. 0.6 and 99 lie
    // just inside the clip planes at 0.5 and 100.
    for (float d : {0.6f, 10.0f, 99.0f}) {
        Vec4 clip = vp * Vec4(5, 3, 5 + d, 1);
        float ndcZ = clip.z / clip.w;
        EXPECT_GT(clip.w, 0);
        EXPECT_GT(ndcZ, -1.0f);
        EXPECT_LT(ndcZ, 1.0f);
    }
    // Nearer points get smaller depths.
    Vec4 a = vp * Vec4(5, 3, 10, 1), b = vp * Vec4(5, 3, 40, 1);
    // The two points are 5 and 35 units ahead of the camera.
    EXPECT_LT(a.z / a.w, b.z / b.w);
    // Positive yaw turns forward toward +x: a camera turned 90 degrees sees +x ahead.
    cam->transform().setEulerAngles(Vec3(0, 90, 0));
    // From (5, 3, 5) this point lies 10 units along +x, hence the expected depth of 10.
    Vec3 ahead = cam->worldToViewportPoint(Vec3(15, 3, 5), 1.6f);
    EXPECT_NEAR(ahead.x, 0.5f, 1e-4f);
    EXPECT_NEAR(ahead.z, 10.0f, 1e-3f);
}

TEST(CameraTest, MainIsTheFirstEnabledMainCameraOfTheActiveScene) {
    Engine engine;
    EXPECT_EQ(Camera::main(), nullptr);
    Camera* other = makeCamera("CloseUp", Vec3(0), Vec3(0, 0, 1));
    EXPECT_EQ(Camera::main(), nullptr);
    Camera* first = makeCamera("Main", Vec3(0), Vec3(0, 0, 1), true);
    Camera* second = makeCamera("Main2", Vec3(0), Vec3(0, 0, 1), true);
    EXPECT_EQ(Camera::main(), first);
    first->setEnabled(false);
    EXPECT_EQ(Camera::main(), second);
    // An inactive object rules its camera out just as a disabled component does.
    second->gameObject()->setActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
    GameObject::dontDestroyOnLoad(other->gameObject());
    other->isMain = true;
    EXPECT_EQ(Camera::main(), other) << "the persistent scene's camera when the active scene has none";
    // Both this camera and the persistent one now qualify, so the result shows the order of the
    // scenes.
    first->setEnabled(true);
    EXPECT_EQ(Camera::main(), first) << "the active scene comes first";
}

} // namespace
} // namespace nc
