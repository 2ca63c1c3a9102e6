// The cost of one physics step in race conditions: the player's car on a ring
// circuit of a few thousand triangles with barriers, and six kinematic boxes
// standing in for the opponents. Prints the figure; asserts only that the car
// stays on the road.

#include "PhysicsTestUtil.h"

#include <chrono>
#include <cmath>
#include <cstdio>

namespace nc::test {
namespace {

constexpr float RING_RADIUS = 500.0f;
constexpr float ROAD_WIDTH = 20.0f;
constexpr int SEGMENTS = 800;
const Vec3 RING_CENTRE(600, 0, 600);

float roadHeight(float angle) {
    return 3.0f * std::sin(angle * 3) + 1.5f * std::sin(angle * 7);
}

Vec3 ringPoint(float angle, float radius) {
    return RING_CENTRE + Vec3(std::cos(angle) * radius, roadHeight(angle), std::sin(angle) * radius);
}

// Road and both barrier walls as triangle meshes: 2 + 2 x 2 triangles per segment.
void buildCircuit() {
    std::vector<Vec3> road, walls;
    std::vector<uint32_t> roadIdx, wallIdx;
    for (int i = 0; i <= SEGMENTS; ++i) {
        float a = 2 * math::PI * static_cast<float>(i) / SEGMENTS;
        road.push_back(ringPoint(a, RING_RADIUS - ROAD_WIDTH / 2));
        road.push_back(ringPoint(a, RING_RADIUS + ROAD_WIDTH / 2));
        for (float r : {RING_RADIUS - ROAD_WIDTH / 2, RING_RADIUS + ROAD_WIDTH / 2}) {
            walls.push_back(ringPoint(a, r));
            walls.push_back(ringPoint(a, r) + Vec3(0, 1.5f, 0));
        }
    }
    for (uint32_t i = 0; i < SEGMENTS; ++i) {
        uint32_t a = 2 * i, b = a + 1, c = a + 2, d = a + 3;
        roadIdx.insert(roadIdx.end(), {a, c, b, b, c, d});
        for (uint32_t side = 0; side < 2; ++side) {
            uint32_t w0 = 4 * i + 2 * side, w1 = w0 + 1, w2 = w0 + 4, w3 = w0 + 5;
            wallIdx.insert(wallIdx.end(), {w0, w1, w2, w2, w1, w3});
        }
    }
    GameObject* roadObj = GameObject::create("Road");
    roadObj->addComponent<MeshCollider>()->setMesh(road, roadIdx);
    GameObject* wallObj = GameObject::create("Barriers");
    wallObj->setLayer(8);
    wallObj->addComponent<MeshCollider>()->setMesh(walls, wallIdx);
}

// Steers the test car round the ring at a steady speed.
struct RingDriver : Component {
    TestCar* car = nullptr;
    float targetSpeed = 60;
    void fixedUpdate() override {
        Vec3 p = car->root->transform().position();
        float a = std::atan2(p.z - RING_CENTRE.z, p.x - RING_CENTRE.x);
        Vec3 target = ringPoint(a + 40.0f / RING_RADIUS, RING_RADIUS);
        Vec3 to = target - p;
        Vec3 fwd = car->root->transform().forward();
        float err = std::atan2(fwd.x * to.z - fwd.z * to.x, fwd.x * to.x + fwd.z * to.z) * math::RAD2DEG;
        car->steer(std::clamp(-err, -8.0f, 8.0f));
        car->drive(car->speed() < targetSpeed ? 1200.0f : 0.0f);
    }
};

double measure(int subSteps, int steps, TestCar& car, std::vector<GameObject*>& boxes, PhysicsWorld& world,
               Engine& engine, float& lowestAboveRoad) {
    world.setSubSteps(subSteps);
    double total = 0;
    for (int i = 0; i < steps; ++i) {
        // Opponents moved by code along the ring, as navigation agents do.
        for (size_t k = 0; k < boxes.size(); ++k) {
            float a = 0.002f * static_cast<float>(i + 150 * k);
            boxes[k]->transform().setPosition(ringPoint(a, RING_RADIUS + 5) + Vec3(0, 0.8f, 0));
            boxes[k]->transform().setEulerAngles(Vec3(0, -a * math::RAD2DEG, 0));
        }
        auto t0 = std::chrono::steady_clock::now();
        engine.runFrame(Time::FIXED_DELTA_TIME);
        total += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
        Vec3 p = car.root->transform().position();
        float a = std::atan2(p.z - RING_CENTRE.z, p.x - RING_CENTRE.x);
        lowestAboveRoad = std::min(lowestAboveRoad, p.y - roadHeight(a));
    }
    return total / steps;
}

TEST(PhysicsCost, OneCarTrackAndSixKinematicBoxes) {
    Engine engine;
    PhysicsWorld& world = installPhysics(engine);
    buildCircuit();
    std::vector<GameObject*> boxes;
    for (int k = 0; k < 6; ++k) {
        GameObject* box = GameObject::create("Opponent");
        box->setLayer(10);
        box->addComponent<BoxCollider>()->setSize(Vec3(1.8f, 1.2f, 4.2f));
        box->addComponent<RigidBody>()->setKinematic(true);
        boxes.push_back(box);
    }
    Vec3 start = ringPoint(0, RING_RADIUS) + Vec3(0, 0.8f, 0);
    TestCar car = makeCar(start, 0); // forward +z is along the ring at angle 0
    auto* driver = car.root->addComponent<RingDriver>();
    driver->car = &car;

    float lowest = 1e9f;
    measure(2, 200, car, boxes, world, engine, lowest); // settle and get up to speed
    lowest = 1e9f;
    double one = measure(1, 1500, car, boxes, world, engine, lowest);
    double two = measure(2, 1500, car, boxes, world, engine, lowest);
    std::printf(
        "[ physics ] one step (frame with one fixed step), %d road+barrier triangles, 1 car, 6 kinematic "
        "boxes: %.1f us with 2 sub-steps, %.1f us with 1 sub-step\n",
        SEGMENTS * 6, two, one);
    std::printf("[ physics ] car speed %.1f m/s, lowest height above the road %.2f m\n", car.speed(), lowest);
    EXPECT_GT(lowest, 0.2f);
    EXPECT_GT(car.speed(), 40.0f);
    for (WheelCollider* w : car.wheels)
        EXPECT_TRUE(w->isGrounded());
}

} // namespace
} // namespace nc::test
