/*
 * Tests how NavMeshObstacle components make agents steer aside. The fixture spawns cars, which are
 * agents, and a player, which is an obstacle that the test moves by setting its position every
 * frame. The first test measures passing distance and speed on a straight road, the second what
 * happens to an obstacle off the mesh, and the last one lets five fast cars and a player share a
 * tight ring. There, DestinationCycle keeps each car going by handing it the next point before it
 * arrives.
 */
#include "engine/nav/NavTestWorld.h"

#include <gtest/gtest.h>

#include <cstdio>

using namespace nc;
using namespace nc::test;

namespace {

constexpr float FRAME = 1.0f / 60.0f;
constexpr float W = 18;

class NavObstacle : public ::testing::Test {
protected:
    Engine engine;
    Navigation& nav = installNavigation(engine);

    NavMeshAgent* spawnCar(const Vec3& at, float speed, float acceleration) {
        GameObject* o = GameObject::create("car");
        o->transform().setPosition(at);
        auto* a = o->addComponent<NavMeshAgent>();
        a->setSpeed(speed);
        a->setAcceleration(acceleration);
        a->setRadius(2.5f);
        a->setHeight(3.0f);
        a->setAngularSpeed(720);
        // With braking on, a car would slow down near each destination, which would spoil the
        // speed checks and the racing.
        a->setAutoBraking(false);
        return a;
    }
    NavMeshObstacle* spawnPlayer(const Vec3& at) {
        GameObject* o = GameObject::create("Player");
        o->transform().setPosition(at);
        auto* obstacle = o->addComponent<NavMeshObstacle>();
        obstacle->setRadius(2);
        obstacle->setHeight(3);
        return obstacle;
    }
};

// Drives through the three destination points in turn, switching within 30 m.
class DestinationCycle : public Component {
public:
    std::vector<Vec3> points;
    NavMeshAgent* agent = nullptr;
    int next = 0;
    int reached = 0;
    // Both points and agent must be filled in before start runs, since it uses them without a
    // check. The ring test sets them right after adding the component and before it runs a frame.
    void start() override { agent->setDestination(points[0]); }
    void fixedUpdate() override {
        // The switch comes while the car is still 30 m away, so it drives on without stopping.
        // After the last point the index wraps: with three points, 2 goes back to 0.
        if (math::distance(transform().position(), points[next]) < 30.0f) {
            next = (next + 1) % static_cast<int>(points.size());
            ++reached;
            agent->setDestination(points[next]);
        }
    }
};

} // namespace

TEST_F(NavObstacle, AgentSteersAroundAnObstacleOnItsLineWithoutStopping) {
    ASSERT_TRUE(nav.build(strip(Vec3(50, 0, 0), Vec3(50, 0, 1500), W)).success);
    struct Case {
        float speed, accel, obstacleSpeed;
    };
    // Standing on the centre line, or a slower car ahead.
    for (Case c : {Case{20, 5, 0}, Case{40, 40, 0}, Case{80, 60, 0}, Case{150, 100, 0}, Case{60, 30, 30},
                   Case{150, 100, 80}}) {
        SCOPED_TRACE(testing::Message()
                     << c.speed << " m/s past an obstacle at " << c.obstacleSpeed << " m/s");
        NavMeshAgent* a = spawnCar(Vec3(50, 0, 20), c.speed, c.accel);
        // A moving obstacle starts 80 m ahead of the car, a standing one 280 m ahead, which gives
        // the car room to gain speed first.
        float oz = c.obstacleSpeed > 0 ? 100.0f : 300.0f;
        NavMeshObstacle* player = spawnPlayer(Vec3(50, 0.5f, oz));
        a->setDestination(Vec3(50, 0, 1450));
        float closest = INFINITY, slowest = INFINITY, t = 0;
        bool passed = false;
        while (!passed && t < 60) {
            // The obstacle is moved by position alone. It must work out its velocity from that
            // movement, which is checked after the loop.
            oz += c.obstacleSpeed * FRAME;
            player->transform().setPosition(Vec3(50, 0.5f, oz));
            engine.runFrame(FRAME);
            t += FRAME;
            Vec3 p = a->transform().position();
            // Distance on the ground: the height is left out, because the player's position is
            // half a metre above the road.
            float d = glm::length(Vec3(p.x - 50, 0, p.z - oz));
            closest = std::min(closest, d);
            // Speed counts only close to the obstacle, so the start from rest doesn't spoil the
            // minimum.
            if (d < 60) slowest = std::min(slowest, glm::length(a->velocity()));
            passed = p.z > oz + 30;
        }
        ASSERT_TRUE(passed);
        // The car's 2.5 and the player's 2 make 4.5 m between centres when they touch. The check
        // allows 0.2 m of overlap.
        EXPECT_GE(closest, 4.5f - 0.2f); // the two radii
        // Going round may cost a fifth of the speed at most: a car at 150 m/s must stay above 120.
        EXPECT_GT(slowest, c.speed * 0.8f);
        EXPECT_NEAR(player->velocity().z, c.obstacleSpeed, 0.01f);
        GameObject::destroy(a->gameObject());
        GameObject::destroy(player->gameObject());
        engine.runFrame(FRAME);
    }
}

TEST_F(NavObstacle, ObstaclesFollowTheirObjectAndAreIgnoredOffTheMesh) {
    ASSERT_TRUE(nav.build(strip(Vec3(50, 0, 0), Vec3(50, 0, 1000), W)).success);
    NavMeshObstacle* player = spawnPlayer(Vec3(50, 0.5f, 300));
    engine.runFrame(FRAME);
    EXPECT_TRUE(player->isOnNavMesh());
    EXPECT_EQ(nav.obstacleCount(), 1);

    // Thrown far off the road it blocks no one: the agent drives straight through where it is.
    player->transform().setPosition(Vec3(300, 0.5f, 300));
    NavMeshAgent* a = spawnCar(Vec3(50, 0, 20), 40, 40);
    a->setDestination(Vec3(50, 0, 900));
    float widest = 0;
    for (int i = 0; i < 60 * 12; ++i) {
        engine.runFrame(FRAME);
        // The obstacle is level with the car's line at z = 300, so a sideways move of more than
        // 0.1 m would mean that it still counts.
        widest = std::max(widest, std::fabs(a->transform().position().x - 50));
    }
    EXPECT_FALSE(player->isOnNavMesh());
    EXPECT_LT(widest, 0.1f);

    // Put back on the road (a respawn): standing there, not a 250 m/s dash.
    player->transform().setPosition(Vec3(50, 0.5f, 500));
    engine.runFrame(FRAME);
    EXPECT_TRUE(player->isOnNavMesh());
    EXPECT_EQ(player->velocity(), Vec3(0.0f));

    player->gameObject()->setActive(false);
    // Checked without running a frame: deactivating the object must remove the obstacle at once.
    EXPECT_EQ(nav.obstacleCount(), 0);
}

TEST_F(NavObstacle, OpponentsRacingRoundARingStayOnTheRoad) {
    // A small, tight circuit: faster than the cars can corner at their acceleration.
    const float cx = 300, cz = 300, r = 150;
    ASSERT_TRUE(nav.build(ringRoad(cx, cz, r, W)).success);
    // A third of the ring apart, so each leg is a curve and the cars have to keep turning.
    std::vector<Vec3> points = {onRing(cx, cz, r, 120), onRing(cx, cz, r, 240), onRing(cx, cz, r, 0)};
    struct Car {
        float speed, accel;
    };
    std::vector<DestinationCycle*> cars;
    int id = 0;
    // Holding the centre line takes speed² / r: 154 m/s needs 158 m/s² and has 104, 80 m/s needs
    // 43 and has 5. This holds for the three cars in between as well.
    for (Car c : {Car{154, 104}, Car{140, 60}, Car{120, 90}, Car{100, 20}, Car{80, 5}}) {
        // Four degrees are about 10 m on this ring, so the cars start in a row, set alternately 4
        // m to either side along z.
        Vec3 at = onRing(cx, cz, r, -4.0f * id) + Vec3(0, 0, (id % 2 ? 4.0f : -4.0f));
        NavMeshAgent* a = spawnCar(at, c.speed, c.accel);
        a->transform().setRotation(math::lookRotation(Vec3(1, 0, 0)));
        auto* cycle = a->gameObject()->addComponent<DestinationCycle>();
        cycle->points = points;
        cycle->agent = a;
        cars.push_back(cycle);
        ++id;
    }
    // The player drives the centre line at 60 m/s.
    NavMeshObstacle* player = spawnPlayer(onRing(cx, cz, r, 10));
    float playerAngle = 10;
    float worstInside = 0, worstOutside = 0, nearestToPlayer = INFINITY;
    for (int frame = 0; frame < 60 * 40; ++frame) {
        // Speed over radius gives radians per second: 60 / 150 = 0.4, about 23 degrees. In 40 s
        // the player does some two and a half laps.
        playerAngle += 60.0f / r * math::RAD2DEG * FRAME;
        player->transform().setPosition(onRing(cx, cz, r, playerAngle, 0.5f));
        engine.runFrame(FRAME);
        Vec3 pp = player->transform().position();
        for (DestinationCycle* car : cars) {
            Vec3 p = car->transform().position();
            nearestToPlayer = std::min(nearestToPlayer, glm::length(Vec3(p.x - pp.x, 0, p.z - pp.z)));
            // Offset from the centre line, negative towards the inside. Half the road is 9 m, so
            // the limit of 8 m checked below leaves the one metre.
            float radial = glm::length(Vec3(p.x - cx, 0, p.z - cz)) - r;
            worstInside = std::min(worstInside, radial);
            worstOutside = std::max(worstOutside, radial);
            // The 0.05 m search radius makes this a strict test of being on the mesh. It runs for
            // each car in each frame and ends the test at the first miss, which gives the frame
            // number.
            ASSERT_TRUE(nav.nearestPoint(p, 0.05f).has_value()) << "off the mesh at frame " << frame;
        }
    }
    std::printf("[ nav ] radial spread on a %.0f m ring: %.2f .. %.2f m\n", r, worstInside, worstOutside);
    // At least a metre of road left beside every car's centre, all the time.
    EXPECT_GT(worstInside, -(W / 2 - 1));
    EXPECT_LT(worstOutside, W / 2 - 1);
    // Three switches mean that a car has come near each of the three points, so it can't pass by
    // standing still.
    for (DestinationCycle* car : cars)
        EXPECT_GE(car->reached, 3) << car->agent->speed();
    EXPECT_GT(nearestToPlayer, 3.0f); // they pass the player, not through it
}
