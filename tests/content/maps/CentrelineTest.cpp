/*
 * Builds road centrelines from a few control points and compares lengths, directions, curvature
 * and heights with values worked out by hand. Closed loops come from a polygon and a start offset
 * along its first edge, open lines from two end points with corners between. The last test puts a
 * closed loop into a road index and measures clearance from it.
 */
#include "content/maps/Centreline.h"
#include "content/maps/RoadIndex.h"

#include <gtest/gtest.h>

#include <cmath>

namespace nc::maps {
namespace {

// A 200 m square driven counter-clockwise seen from above (+x, then +z...):
// every corner is a left turn rounded with radius 20.
std::vector<ControlPoint> square(float radius = 20) {
    return {{0, 0, radius}, {200, 0, radius}, {200, 200, radius}, {0, 200, radius}};
}

TEST(Centreline, RoundedSquareHasStraightsPlusQuarterCircles) {
    Centreline c;
    std::string err;
    ASSERT_TRUE(Centreline::closedFromPolygon(square(), 50, 2.0f, c, err)) << err;
    EXPECT_TRUE(c.closed());
    // Each 200 m edge loses 20 m to the arc at either end, leaving 160 m, and the four quarter
    // arcs add up to one circle: 640 + 125.7 = 765.7 m.
    EXPECT_NEAR(c.length(), 4 * (200 - 40) + 2 * math::PI * 20, 0.1f);
    // s = 0 lies 50 m past the end of corner 0's arc, on the first edge.
    EXPECT_NEAR(c.at(0).pos.x, 20 + 50, 0.01f);
    EXPECT_NEAR(c.at(0).pos.z, 0, 0.01f);
    EXPECT_NEAR(c.at(0).forward.x, 1, 1e-4);
    // Facing +x, the driver's right is -z; left turns have negative curvature.
    EXPECT_NEAR(c.at(0).right.z, -1, 1e-4);
    float arcS = 160 - 50 + 10 * math::PI * 0.5f;
    EXPECT_NEAR(c.at(arcS).curvature, -1.0f / 20, 1e-3);
    // Evenly sampled; the lap wraps.
    EXPECT_NEAR(c.step(), c.length() / c.sampleCount(), 1e-4);
    EXPECT_NEAR(glm::distance(c.at(c.length()).pos, c.at(0).pos), 0, 0.01f);
    // From 10 m before the end of the lap to 5 m after its start is 15 m forward, across the wrap.
    EXPECT_NEAR(c.forwardDistance(c.length() - 10, 5), 15, 1e-3);
}

TEST(Centreline, ClockwiseCornersTurnRight) {
    Centreline c;
    std::string err;
    // The same square in the opposite order, so the first edge runs along +z and the curvature
    // changes sign.
    std::vector<ControlPoint> cw = {{0, 0, 20}, {0, 200, 20}, {200, 200, 20}, {200, 0, 20}};
    ASSERT_TRUE(Centreline::closedFromPolygon(cw, 30, 2.0f, c, err)) << err;
    float arcS = 160 - 30 + 10 * math::PI * 0.5f;
    EXPECT_NEAR(c.at(arcS).curvature, 1.0f / 20, 1e-3);
}

TEST(Centreline, HeightsBlendBetweenCorners) {
    std::vector<ControlPoint> p = square();
    p[2].height = 10;
    Centreline c;
    std::string err;
    ASSERT_TRUE(Centreline::closedFromPolygon(p, 50, 2.0f, c, err)) << err;
    float top = 0, bottom = 1e9f;
    for (const RoadSample& s : c.samples()) {
        top = std::max(top, s.pos.y);
        bottom = std::min(bottom, s.pos.y);
    }
    EXPECT_NEAR(top, 10, 0.05f);
    EXPECT_NEAR(bottom, 0, 0.05f);
}

TEST(Centreline, OverlappingCornersAreRefusedWithTheReason) {
    Centreline c;
    std::string err;
    // A right-angled corner of radius 120 takes 120 m from both its edges, so two of them need 240
    // m of a 200 m edge.
    EXPECT_FALSE(Centreline::closedFromPolygon(square(120), 10, 2.0f, c, err));
    EXPECT_NE(err.find("overlap"), std::string::npos) << err;
    EXPECT_FALSE(Centreline::closedFromPolygon({{0, 0, 10}, {10, 0, 10}}, 0, 2.0f, c, err));
    EXPECT_FALSE(Centreline::closedFromPolygon(square(), 500, 2.0f, c, err));
    EXPECT_NE(err.find("start line"), std::string::npos) << err;
}

TEST(Centreline, OpenLineRunsFromEndToEndAndProjects) {
    Centreline c;
    std::string err;
    ASSERT_TRUE(Centreline::openFromPolyline(Vec3(0, 0, 0), {{100, 0, 30}}, Vec3(100, 4, 100), 2.0f, c, err))
        << err;
    EXPECT_FALSE(c.closed());
    EXPECT_NEAR(glm::distance(c.samples().front().pos, Vec3(0, 0, 0)), 0, 1e-3);
    EXPECT_NEAR(glm::distance(c.samples().back().pos, Vec3(100, 4, 100)), 0, 1e-2);
    EXPECT_NEAR(c.length(), 2 * (100 - 30) + 30 * math::PI * 0.5f, 0.1f);
    // The first leg is straight from the origin until x = 70, so there s equals x and the 3 m
    // sideways offset drops out.
    float s = c.project(Vec2(50, 3));
    EXPECT_NEAR(s, 50, 0.5f);
}

TEST(RoadIndex, ClearanceIsNegativeOnTheRoadAndGrowsAway) {
    Centreline c;
    std::string err;
    ASSERT_TRUE(Centreline::closedFromPolygon(square(), 50, 2.0f, c, err)) << err;
    RoadIndex roads;
    roads.add(c, 9);
    // Clearance is the distance to the centreline less the half width of 9: 0 - 9 = -9, 5 - 9 = -4
    // and 30 - 9 = 21.
    EXPECT_NEAR(roads.clearance(Vec2(100, 0)), -9, 1e-3);
    EXPECT_NEAR(roads.clearance(Vec2(100, 5)), -4, 1e-3);
    EXPECT_NEAR(roads.clearance(Vec2(100, 30)), 21, 1e-3);
    EXPECT_TRUE(roads.onAnyRoad(Vec2(100, -8)));
    EXPECT_FALSE(roads.onAnyRoad(Vec2(100, -10)));
    // Nothing within reach: no road.
    EXPECT_EQ(roads.nearest(Vec2(100, 100), 40).road, -1);
}

} // namespace
} // namespace nc::maps
