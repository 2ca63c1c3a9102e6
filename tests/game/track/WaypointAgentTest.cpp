/*
 * Runs a waypoint agent along a three-point, right-angled path and checks its position, its target
 * waypoint and the messages it logs. The fixture builds the path before handing it to the agent
 * and runs no frame itself, so a test can still set the starting waypoint, destination or looping.
 * Tests run the first frame on its own, since it can place the agent without moving it on; runFor
 * then covers the travel.
 */
#include "track/WaypointAgent.h"
#include "engine/core/Core.h"
#include "track/Path.h"

#include <gtest/gtest.h>

using namespace nc;

namespace {

constexpr float FRAME = 1.0f / 60.0f;

struct WaypointAgentTest : ::testing::Test {
    Engine engine;
    Path* path = nullptr;
    WaypointAgent* agent = nullptr;

    void SetUp() override {
        path = GameObject::create("Route")->addComponent<Path>();
        path->defaultRadius = 0.5f;
        path->waypointList = {
            {true, 1, Vec3(0, 0, 0)}, {true, 1, Vec3(10, 0, 0)}, {true, 1, Vec3(10, 0, 10)}};
        agent = GameObject::create("Boat")->addComponent<WaypointAgent>();
        agent->path = path;
        agent->speed = 6;
    }
    void runFor(float seconds) {
        // Adding 0.5 rounds to the nearest frame count; a quotient just under 30 would otherwise
        // truncate to 29.
        for (int i = 0; i < static_cast<int>(seconds / FRAME + 0.5f); ++i)
            engine.runFrame(FRAME);
    }
};

} // namespace

TEST_F(WaypointAgentTest, StartsOnItsWaypointAndTravelsFacingAhead) {
    agent->currentWaypoint = 1;
    engine.runFrame(FRAME);
    EXPECT_EQ(agent->transform().position(), Vec3(10, 0, 0));
    EXPECT_EQ(agent->currentWaypoint, 2) << "on its waypoint: the next one is taken, no move this frame";
    runFor(0.5f);
    Vec3 p = agent->transform().position();
    EXPECT_NEAR(p.x, 10, 1e-4f);
    // Thirty frames at 6 units per second make 3 units along +z, and the tolerance leaves room for
    // one frame's 0.1 either way.
    EXPECT_NEAR(p.z, 3, 0.15f);
    EXPECT_NEAR(agent->transform().forward().z, 1, 1e-4f);
}

TEST_F(WaypointAgentTest, LoopingAndStopping) {
    agent->isLooping = true;
    agent->destinationWaypoint = 0;
    engine.runFrame(FRAME);
    runFor(0.5f);
    EXPECT_GT(agent->transform().position().x, 1)
        << "a looping agent moves even when its target is its destination";

    WaypointAgent* still = GameObject::create("Still")->addComponent<WaypointAgent>();
    still->path = path;
    still->isLooping = false;
    still->currentWaypoint = 2;
    still->destinationWaypoint = 2;
    engine.runFrame(FRAME);
    runFor(1.0f);
    EXPECT_EQ(still->transform().position(), Vec3(10, 0, 10));

    // A one-way agent stops once its destination becomes the target.
    WaypointAgent* oneWay = GameObject::create("OneWay")->addComponent<WaypointAgent>();
    oneWay->path = path;
    oneWay->speed = 20;
    oneWay->isLooping = false;
    oneWay->destinationWaypoint = 2;
    engine.runFrame(FRAME);
    // The first leg takes half a second at this speed, so there is ample time to go on to waypoint
    // 2. The agent halts near waypoint 1 instead, because arriving there makes its destination the
    // target.
    runFor(3.0f);
    EXPECT_EQ(oneWay->currentWaypoint, 2);
    EXPECT_NEAR(oneWay->transform().position().x, 10, 0.5f);
    EXPECT_NEAR(oneWay->transform().position().z, 0, 0.5f);
}

TEST_F(WaypointAgentTest, MissingPathOrWaypointsIsLogged) {
    LogCapture capture;
    WaypointAgent* lost = GameObject::create("Lost")->addComponent<WaypointAgent>();
    Path* empty = GameObject::create("Empty")->addComponent<Path>();
    WaypointAgent* emptyPath = GameObject::create("Bare")->addComponent<WaypointAgent>();
    emptyPath->path = empty;
    engine.runFrame(FRAME);
    EXPECT_TRUE(capture.contains("The WaypointAgent of \"Lost\" doesn't have any Path."));
    EXPECT_TRUE(capture.contains("The Path in WaypointAgent of \"Bare\" don't have any Waypoint."));
    runFor(0.2f);
    EXPECT_EQ(lost->transform().position(), Vec3(0.0f));
    EXPECT_TRUE(lost->enabled());
}
