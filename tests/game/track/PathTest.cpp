/*
 * Checks a closed path of waypoints: neighbours, distances with extra laps, the reach test, and
 * editing by insert and delete. Most tests use a straight line of points whose segment lengths are
 * easy to add up, with the closing segment leading from the last point back to the first. The
 * waypoint list is public and edited directly, so the path gets no call telling it of a change and
 * must still return up-to-date distances.
 */
#include "track/Path.h"
#include "engine/core/Core.h"

#include <gtest/gtest.h>

using namespace nc;

namespace {

// Five waypoints on the x axis 10 m apart: segments 10, 10, 10, 10 and the
// closing one of 40, so a lap is 80 m.
struct Line : Path {
    Line() {
        for (int i = 0; i < 5; ++i)
            waypointList.push_back({true, 1.0f, Vec3(10.0f * i, 0, 0)});
    }
};

} // namespace

TEST(PathTest, NeighboursWrapAround) {
    Line p;
    EXPECT_EQ(p.getNextWaypoint(4), 0);
    EXPECT_EQ(p.getNextWaypoint(2), 3);
    EXPECT_EQ(p.getPreviousWaypoint(0), 4);
    EXPECT_EQ(p.getPreviousWaypoint(3), 2);
}

TEST(PathTest, DistancesAlongThePath) {
    Line p;
    // Invalid indices are reported through the log, so it is captured to tell a true distance of 0
    // from a rejected call.
    LogCapture capture;
    struct Case {
        int start, destination, laps;
        float expected;
        bool invalid;
    } cases[] = {
        {2, 2, 0, 0, false},   {2, 2, 2, 160, false}, {0, 4, 0, 40, false},
        {1, 3, 1, 100, false}, {3, 0, 0, 50, false},  {4, 1, 0, 50, false},
        {3, 0, 1, 130, false}, {-1, 0, 1, 0, true},   {0, 5, 1, 0, true},
    };
    for (const Case& c : cases) {
        // Cleared for each case, so that a message from an earlier one is not counted again.
        capture.clear();
        EXPECT_FLOAT_EQ(p.getDistance(c.start, c.destination, c.laps), c.expected)
            << c.start << " -> " << c.destination << " + " << c.laps;
        EXPECT_EQ(capture.contains("Invalid waypoint index"), c.invalid);
    }
    EXPECT_FLOAT_EQ(p.getPathLength(), 80);
    Path single;
    single.waypointList.push_back({});
    EXPECT_FLOAT_EQ(single.getPathLength(), 0);
}

// Distances are kept once summed; editing the waypoints must not leave old ones.
TEST(PathTest, DistancesFollowEditedWaypoints) {
    Line p;
    // This first call makes the path sum its distances, so that the edits below have old values to
    // replace.
    EXPECT_FLOAT_EQ(p.getDistance(3, 0, 1), 130);
    p.waypointList[4].waypointPos.x = 60; // segments 10, 10, 10, 30, 60
    // From 3 to 0 is now 30 + 60 = 90, plus a lap of 120.
    EXPECT_FLOAT_EQ(p.getDistance(3, 0, 1), 210);
    EXPECT_FLOAT_EQ(p.getPathLength(), 120);
    p.waypointList.pop_back(); // segments 10, 10, 10, 30
    EXPECT_FLOAT_EQ(p.getDistance(3, 0, 0), 30);
    // The lap is 60 after the removal, so the result is 20 + 60.
    EXPECT_FLOAT_EQ(p.getDistance(1, 3, 1), 80);
    p.waypointList.push_back({true, 1.0f, Vec3(50, 0, 0)}); // segments 10, 10, 10, 20, 50
    // The point count is back at five, but the last point is at 50 rather than 60, giving 20 + 50.
    EXPECT_FLOAT_EQ(p.getDistance(3, 0, 0), 70);
    EXPECT_FLOAT_EQ(p.getPathLength(), 100);
}

TEST(PathTest, ReachUsesTheEffectiveRadius) {
    Line p;
    p.defaultRadius = 3;
    p.waypointList[1].useDefault = false;
    p.waypointList[1].radius = 0.5f;
    EXPECT_TRUE(p.isReachWaypoint(Vec3(0, 0, 3), 0)) << "exactly on the radius counts";
    EXPECT_FALSE(p.isReachWaypoint(Vec3(0, 0, 3.01f), 0));
    EXPECT_FALSE(p.isReachWaypoint(Vec3(10, 0, 1), 1)) << "own radius when not using the default";
    // The distance of 1 is outside the waypoint's own 0.5 but is reached when 1.0 is passed in.
    EXPECT_TRUE(p.isReachWaypoint(Vec3(10, 0, 1), 1, 1.0f));
    EXPECT_FALSE(p.isReachWaypoint(Vec3(0, 0, 0), 7));
    // An index outside the list is never reached, however large the radius.
    EXPECT_FALSE(p.isReachWaypoint(Vec3(0, 0, 0), -1, 100.0f));
    // The waypoint's own test ignores useDefault.
    EXPECT_FALSE(p.waypointList[0].isReachWaypoint(Vec3(0, 0, 2)));
    // The distance of 2 exceeds the waypoint's own radius of 1, though it would lie within the
    // path's default of 3.
    EXPECT_TRUE(p.waypointList[0].isReachWaypoint(Vec3(0, 0, 2), 2));
}

TEST(PathTest, InsertDeleteAndSelection) {
    Path p;
    p.waypointList = {{true, 1, Vec3(0, 0, 0)}, {true, 1, Vec3(5, 0, 5)}, {true, 1, Vec3(9, 0, 0)}};
    p.setSelectedWaypoint(1);
    p.insert();
    ASSERT_EQ(p.count(), 4);
    // The new point takes the selected index and moves the old one up. It lies on the line from
    // the point before, 0.8 of the way to (5,0,5).
    EXPECT_EQ(p.waypointList[1].waypointPos, Vec3(4, 0, 4));
    EXPECT_EQ(p.waypointList[2].waypointPos, Vec3(5, 0, 5));
    EXPECT_EQ(p.SelectedWaypoint(), 1);

    // The selection still names the inserted point, so deleting now restores the former list.
    p.deleteWaypoint();
    ASSERT_EQ(p.count(), 3);
    EXPECT_EQ(p.waypointList[1].waypointPos, Vec3(5, 0, 5));

    p.setSelectedWaypoint(9);
    p.deleteWaypoint();
    EXPECT_EQ(p.count(), 3) << "an invalid selection only resets";
    EXPECT_EQ(p.SelectedWaypoint(), 0);
    p.setSelectedWaypoint(-2);
    EXPECT_EQ(p.SelectedWaypoint(), 0) << "reading an invalid selection resets it";
    p.setSelectedWaypoint(7);
    p.insert();
    EXPECT_EQ(p.count(), 3) << "insert with an invalid selection on a non-empty path only resets";

    // Inserting into an empty path has no neighbours to go by and uses the position of the path's
    // object, so this part needs an engine and a real game object.
    Engine engine;
    GameObject* o = GameObject::create("PathObject");
    o->transform().setPosition(Vec3(3, 1, 2));
    Path* empty = o->addComponent<Path>();
    empty->insert();
    ASSERT_EQ(empty->count(), 1);
    EXPECT_EQ(empty->waypointList[0].waypointPos, Vec3(3, 1, 2));
}
