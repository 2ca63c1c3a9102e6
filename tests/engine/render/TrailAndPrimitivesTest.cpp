/*
 * Checks generated geometry: the basic shapes, and the ribbon a trail builds behind a moving
 * object. A trail samples its object's position as the engine runs frames, adds a point when the
 * object has moved far enough and drops points older than its time. Its mesh is built from those
 * points, so object moves and frames must alternate for a trail to grow.
 */
#include "engine/core/Core.h"
#include "engine/render/Primitives.h"
#include "engine/render/TrailRenderer.h"

#include <gtest/gtest.h>

namespace nc {
namespace {

// Every face's normal and its winding agree and point away from the centre.
TEST(PrimitivesTest, FacesWindClockwiseAndPointOutward) {
    // The inside point lies behind the surface. A flat shape has no inside, so its point sits on
    // the back: below the plane, and at +z for the quad.
    struct Case {
        const char* name;
        std::shared_ptr<Mesh> mesh;
        Vec3 inside;
    } cases[] = {
        {"box", primitives::box(Vec3(2, 4, 6)), Vec3(0)},
        {"plane", primitives::plane(Vec2(10, 10), Color{}, 3), Vec3(0, -1, 0)},
        {"quad", primitives::quad(Vec2(2, 2)), Vec3(0, 0, 1)},
    };
    for (const Case& c : cases) {
        const Mesh& m = *c.mesh;
        ASSERT_EQ(m.indices.size() % 3, 0u) << c.name;
        for (size_t t = 0; t < m.indices.size(); t += 3) {
            Vec3 a = m.positions[m.indices[t]], b = m.positions[m.indices[t + 1]],
                 d = m.positions[m.indices[t + 2]];
            // The cross product follows the index order, so swapping two indices of a triangle
            // flips it and fails both checks, even if the stored normals are right.
            Vec3 n = glm::cross(b - a, d - a);
            EXPECT_GT(glm::dot(n, (a + b + d) / 3.0f - c.inside), 0) << c.name << " triangle " << t / 3;
            EXPECT_GT(glm::dot(n, m.normals[m.indices[t]]), 0) << c.name;
        }
    }
    EXPECT_EQ(primitives::box(Vec3(1))->triangleCount(), 12u);
    // Three cells a side give 9 cells of two triangles each.
    EXPECT_EQ(primitives::plane(Vec2(1), Color{}, 3)->triangleCount(), 18u);
    // The quad faces -z: toward a camera behind it looking along +z.
    EXPECT_LT(primitives::quad(Vec2(1))->normals[0].z, 0);
}

TEST(TrailRendererTest, RecordsPointsAsItMovesAndFadesThem) {
    Engine engine;
    GameObject* o = GameObject::create("SkidLeft");
    auto* trail = o->addComponent<TrailRenderer>();
    trail->time = 1.0f;
    trail->minVertexDistance = 0.5f;
    // Each 1 m step exceeds the 0.5 m minimum, so every frame adds a point. All ten frames take
    // 0.5 s, so none reaches the 1 s limit.
    for (int i = 0; i < 10; ++i) {
        o->transform().setPosition(Vec3(0, 0, i * 1.0f));
        engine.runFrame(0.05f);
    }
    EXPECT_EQ(trail->points().size(), 10u);
    engine.runFrame(0.05f); // not moved: no new point
    EXPECT_EQ(trail->points().size(), 10u);
    const Mesh& m = trail->mesh();
    // Each point gives two vertices, one per edge, and each of the 9 gaps between points gives two
    // triangles.
    EXPECT_EQ(m.positions.size(), 20u);
    EXPECT_EQ(m.triangleCount(), 18u);
    // A flat ribbon facing up, width across the direction of travel.
    EXPECT_NEAR(glm::distance(m.positions[0], m.positions[1]), trail->width, 1e-4f);
    Vec3 a = m.positions[m.indices[0]], b = m.positions[m.indices[1]], c = m.positions[m.indices[2]];
    EXPECT_GT(glm::cross(b - a, c - a).y, 0);
    // Vertices run from the oldest point to the newest, so 0 is at the faint end and 19 at the
    // object.
    EXPECT_LT(m.colors[0].a, m.colors[19].a) << "older points are fainter";
    // After `time` seconds the old points are gone.
    for (int i = 0; i < 25; ++i)
        engine.runFrame(0.05f);
    // 25 frames are 1.25 s, longer than the trail's 1 s.
    EXPECT_EQ(trail->points().size(), 1u) << "only the newest, re-added where it stands";
}

TEST(TrailRendererTest, ShowingItAgainStartsAFreshTrail) {
    Engine engine;
    GameObject* o = GameObject::create("SkidRight");
    auto* trail = o->addComponent<TrailRenderer>();
    for (int i = 0; i < 5; ++i) {
        o->transform().setPosition(Vec3(i * 1.0f, 0, 0));
        engine.runFrame(0.02f);
    }
    ASSERT_EQ(trail->points().size(), 5u);
    o->setActive(false);
    // The jump happens while the object is inactive. Points kept from before would be joined to
    // the new place by a ribbon about 96 m long.
    o->transform().setPosition(Vec3(100, 0, 0));
    o->setActive(true);
    EXPECT_TRUE(trail->points().empty()) << "no streak from the old place to the new";
    engine.runFrame(0.02f);
    EXPECT_EQ(trail->points().size(), 1u);
    // A ribbon needs two points to span a segment, so the first one after showing adds no
    // triangles.
    EXPECT_TRUE(trail->mesh().indices.empty()) << "one point draws nothing";
}

} // namespace
} // namespace nc
