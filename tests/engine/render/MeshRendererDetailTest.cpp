/*
 * Checks how a mesh renderer picks what to draw at a distance: the full mesh, the far mesh or
 * nothing. distanceTo measures from a point to the world box of the mesh, and meshAt compares such
 * a distance with the two limits multiplied by a detail level. detailDistances gives the scaled
 * limits themselves. A limit of 0 switches that step off.
 */
#include "engine/core/Core.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"

#include <gtest/gtest.h>

namespace nc {
namespace {

// The engine is a member, so it exists before SetUp creates the object and outlasts the test body.
struct MeshRendererDetailTest : ::testing::Test {
    Engine engine;
    MeshRenderer* r = nullptr;

    void SetUp() override {
        // A 2 m cube whose near face is 9 m ahead of the origin.
        GameObject* o = GameObject::create("Box");
        o->transform().setPosition(Vec3(0, 0, 10));
        r = o->addComponent<MeshRenderer>(primitives::box(Vec3(2)), std::make_shared<Material>());
    }
};

TEST_F(MeshRendererDetailTest, DistanceIsToTheWorldBoxOfTheMesh) {
    EXPECT_NEAR(r->distanceTo(Vec3(0)), 9, 1e-4f);
    EXPECT_NEAR(r->distanceTo(Vec3(0, 0, 10.5f)), 0, 1e-6f) << "inside the box";
    // The box spans -1 to 1 in x and y and 9 to 11 in z. The gaps are 3, 4 and 0, so the distance
    // is 5.
    EXPECT_NEAR(r->distanceTo(Vec3(4, 5, 10)), std::sqrt(9.0f + 16.0f), 1e-4f) << "off a corner";
    // Turned 45 degrees about the vertical, then doubled: the box around it grows.
    r->transform().setEulerAngles(Vec3(0, 45, 0));
    // Turned by 45 degrees, the half width of 1 reaches cos 45 + sin 45 = 1.414 along z, which
    // puts the near side at about 8.586.
    EXPECT_NEAR(r->distanceTo(Vec3(0)), 10 - std::sqrt(2.0f), 1e-4f);
    r->transform().setLocalScale(Vec3(2));
    EXPECT_NEAR(r->distanceTo(Vec3(0)), 10 - 2 * std::sqrt(2.0f), 1e-4f);
}

TEST_F(MeshRendererDetailTest, TheMeshDrawnAtADistanceFollowsTheLimitsScaledByTheLevel) {
    auto far = primitives::box(Vec3(2));
    EXPECT_EQ(r->meshAt(1000, 1), r->mesh.get()) << "no limits: the mesh at every distance";
    r->lodDistance = 5;
    EXPECT_EQ(r->meshAt(1000, 1), r->mesh.get()) << "a far distance without a far mesh";
    r->lodMesh = far;
    r->lodDistance = 0;
    EXPECT_EQ(r->meshAt(1000, 1), r->mesh.get()) << "a far mesh without a distance";
    r->lodDistance = 5;
    // The limit itself still belongs to the full mesh; the far mesh starts just beyond it.
    EXPECT_EQ(r->meshAt(5, 1), r->mesh.get());
    EXPECT_EQ(r->meshAt(5.01f, 1), far.get());
    EXPECT_EQ(r->meshAt(9, 2), r->mesh.get()) << "the level doubles it";
    EXPECT_EQ(r->meshAt(10.01f, 2), far.get());
    r->cullDistance = 8;
    EXPECT_EQ(r->meshAt(7, 1), far.get());
    EXPECT_EQ(r->meshAt(8.01f, 1), nullptr) << "the cull distance ends both";
    // At level 2 the limits 5 and 8 become 10 and 16, so 8.01 is back in the range of the full
    // mesh.
    EXPECT_EQ(r->meshAt(8.01f, 2), r->mesh.get()) << "both scale";
    EXPECT_EQ(r->meshAt(15, 2), far.get());
    EXPECT_EQ(r->meshAt(16.01f, 2), nullptr);

    DetailDistances d = r->detailDistances(0.5f);
    EXPECT_FLOAT_EQ(d.lod, 2.5f);
    EXPECT_FLOAT_EQ(d.cull, 4);
    r->lodMesh.reset();
    EXPECT_EQ(r->detailDistances(1).lod, 0) << "nothing to switch to";
    r->cullDistance = 0;
    // A cull distance of 0 means no limit, not that everything is culled.
    EXPECT_FALSE(r->detailDistances(1).culled(1e6f));
}

} // namespace
} // namespace nc
