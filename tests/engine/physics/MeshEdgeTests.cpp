// A body sliding fast over a flat triangle mesh crosses the edges its
// triangles share. Those edges are inside the surface: they must push the
// body up along the face normal, never along the edge, or a car skimming the
// road at speed is thrown metres into the air.

#include "PhysicsTestUtil.h"

#include <algorithm>
#include <ostream>

namespace nc::test {
namespace {

struct EdgeCase {
    float speed; // m/s across the strips
    float roll;  // degrees, so that one bottom edge digs in
    float sink;  // how far the lowest corner starts below the surface
};

void PrintTo(const EdgeCase& c, std::ostream* os) {
    *os << c.speed << " m/s, roll " << c.roll << ", sunk " << c.sink;
}

class MeshEdgeTest : public PhysicsTest, public ::testing::WithParamInterface<EdgeCase> {};

// A flat road at y = 0 made as the city's road is: long thin triangles,
// 2.4 m wide strips running along z, so that a body moving along x meets a
// shared edge every 2.4 m.
void flatStrips(float x0, int strips) {
    std::vector<Vec3> vertices;
    std::vector<unsigned> indices;
    for (int i = 0; i <= strips; ++i) {
        float x = x0 + 2.4f * static_cast<float>(i);
        vertices.push_back(Vec3(x, 0, -9));
        vertices.push_back(Vec3(x, 0, 9));
    }
    for (int i = 0; i < strips; ++i) {
        unsigned a = 2 * static_cast<unsigned>(i), b = a + 1, c = a + 2, d = a + 3;
        indices.insert(indices.end(), {a, b, c, c, b, d});
    }
    GameObject* road = GameObject::create("Road");
    road->addComponent<MeshCollider>()->setMesh(vertices, indices);
}

TEST_P(MeshEdgeTest, FastBodyOnFlatMeshStaysOnIt) {
    const EdgeCase& c = GetParam();
    flatStrips(-20, 120);
    // A car-sized shell lying on the road, long axis along x.
    const float halfHeight = 0.4f;
    const float roll = glm::radians(c.roll);
    const float lowest = halfHeight * std::cos(roll) + 0.9f * std::sin(roll);
    GameObject* shell = dynamicBox("Shell", Vec3(0, lowest - c.sink, 0), Vec3(4.2f, 0.8f, 1.8f), 1500);
    shell->transform().setEulerAngles(Vec3(c.roll, 0, 0));
    RigidBody* body = shell->getComponent<RigidBody>();
    body->setVelocity(Vec3(c.speed, 0, 0));
    float highest = 0, fastestUp = 0;
    for (int i = 0; i < 120; ++i) {
        step();
        highest = std::max(highest, shell->transform().position().y);
        fastestUp = std::max(fastestUp, body->velocity().y);
    }
    EXPECT_LT(highest, 2.0f);
    EXPECT_LT(fastestUp, 3.0f);
}

INSTANTIATE_TEST_SUITE_P(Speeds, MeshEdgeTest,
                         ::testing::Values(EdgeCase{45, 0, 0.03f}, EdgeCase{45, 3, 0.03f},
                                           EdgeCase{100, 0, 0.03f}, EdgeCase{100, 3, 0.05f},
                                           EdgeCase{60, 6, 0.08f}));

} // namespace
} // namespace nc::test
