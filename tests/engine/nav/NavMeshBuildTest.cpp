/*
 * Checks how Navigation builds a mesh from triangles, answers queries on it and lets go of it.
 * Most tests build a ring or strip road through the fixture's engine and then ask for nearest
 * points, paths or reachability, since the mesh shows itself only through such answers. Others
 * cover repeated builds, refused input, unloading of scenes and the installation of the system
 * itself. The last two tests make their own engine, because the fixture has navigation installed
 * before a test body begins.
 */
#include "engine/nav/NavTestWorld.h"

#include <gtest/gtest.h>

#include <cstdio>

using namespace nc;
using namespace nc::test;

namespace {

constexpr float CX = 300, CZ = 300, R = 150, W = 18;

class NavBuild : public ::testing::Test {
protected:
    Engine engine;
    Navigation& nav = installNavigation(engine);
};

} // namespace

TEST_F(NavBuild, InstallIsOnceAndReachableFromTheRegistry) {
    // Addresses are compared: a second install must return the existing system, and each way of
    // looking it up must lead to that same object.
    EXPECT_EQ(&installNavigation(engine), &nav);
    EXPECT_EQ(Navigation::system(), &nav);
    EXPECT_EQ(Navigation::find(), &nav);
    EXPECT_EQ(engine.service<Navigation>(), &nav);
}

TEST_F(NavBuild, RingRoadBuildsAndAnswersQueries) {
    NavMeshBuildResult r = nav.build(ringRoad(CX, CZ, R, W));
    ASSERT_TRUE(r.success) << r.message;
    EXPECT_TRUE(nav.hasNavMesh());
    EXPECT_GT(r.tileCount, 0);
    EXPECT_GT(r.polygonCount, 0);
    EXPECT_TRUE(r.message.empty()) << r.message;

    // On the road: the nearest point is right below.
    Vec3 onRoad = onRing(CX, CZ, R, 30, 1.0f);
    // The query point is 1 m above the road, so the match must keep x and z and drop to height 0.
    auto p = nav.nearestPoint(onRoad);
    ASSERT_TRUE(p.has_value());
    EXPECT_NEAR(p->x, onRoad.x, 0.01f);
    EXPECT_NEAR(p->z, onRoad.z, 0.01f);
    EXPECT_NEAR(p->y, 0.0f, 0.02f);
    // The centre of the ring is far from any road.
    EXPECT_FALSE(nav.nearestPoint(Vec3(CX, 0, CZ), 20.0f).has_value());

    // Half way round: the path hugs the inside of the curve.
    Vec3 a = onRing(CX, CZ, R, 0), b = onRing(CX, CZ, R, 180);
    NavPath path = nav.findPath(a, b);
    ASSERT_EQ(path.status, NavPathStatus::Complete);
    // A straight line has two corners, so a third proves that the path bends with the road.
    ASSERT_GE(path.corners.size(), 3u);
    // The tightest arc that an agent can follow: 150 - 9 = 141 m plus its own radius. The path is
    // made of straight pieces that cut the arc a little, hence the 2% allowance, and it must stay
    // shorter than the centre line's half circle.
    float inner = R - W / 2 + nav.settings().agentRadius;
    EXPECT_GT(path.length(), math::PI * inner * 0.98f);
    EXPECT_LT(path.length(), math::PI * R);
    EXPECT_TRUE(nav.isReachable(a, b));
}

TEST_F(NavBuild, TheSameRoadAgainReusesItsMeshAndAnotherIsBuilt) {
    const NavMeshGeometry ring = ringRoad(CX, CZ, R, W);
    const Vec3 a = onRing(CX, CZ, R, 0), b = onRing(CX, CZ, R, 170);
    NavMeshBuildResult first = nav.build(ring);
    ASSERT_TRUE(first.success) << first.message;
    EXPECT_FALSE(first.reused);
    const NavPath before = nav.findPath(a, b);
    ASSERT_EQ(before.status, NavPathStatus::Complete);

    // Two other builds come in between, so the reuse below can't come from the current mesh simply
    // being left in place. They also show that a change in either the geometry or the settings
    // forces a real build.
    NavMeshGeometry other = ringRoad(CX, CZ, R, W + 4);
    EXPECT_FALSE(nav.build(other).reused) << "another road";
    NavMeshSettings coarse;
    coarse.cellSize = 0.6f;
    EXPECT_FALSE(nav.build(ring, coarse).reused) << "other settings";

    NavMeshBuildResult again = nav.build(ring); // a scene loaded again
    ASSERT_TRUE(again.success);
    EXPECT_TRUE(again.reused);
    EXPECT_EQ(again.tileCount, first.tileCount);
    EXPECT_EQ(again.polygonCount, first.polygonCount);
    const NavPath after = nav.findPath(a, b);
    ASSERT_EQ(after.status, NavPathStatus::Complete);
    // The counts must match before the loop indexes both lists. The corners are then compared by
    // distance, with a tenth of a millimetre of slack.
    ASSERT_EQ(after.corners.size(), before.corners.size());
    for (size_t i = 0; i < after.corners.size(); ++i)
        EXPECT_LT(glm::length(after.corners[i] - before.corners[i]), 1e-4f) << "corner " << i;

    // Agents are placed and driven on the mesh put back together.
    GameObject* o = GameObject::create("car");
    o->transform().setPosition(a);
    auto* agent = o->addComponent<NavMeshAgent>();
    agent->setSpeed(20);
    agent->setAcceleration(20);
    ASSERT_TRUE(agent->setDestination(b));
    runSeconds(engine, 3);
    EXPECT_TRUE(agent->isOnNavMesh());
    // Speeding up for one second and cruising for two covers about 50 m, so 30 m proves that the
    // agent is really driving.
    EXPECT_GT(glm::length(o->transform().position() - a), 30.0f);
}

TEST_F(NavBuild, DisconnectedPiecesAreNotReachable) {
    NavMeshGeometry g = strip(Vec3(10, 0, 10), Vec3(10, 0, 200), W);
    // The strips are 18 m wide with centres 50 m apart, which leaves 32 m of empty ground between
    // them.
    NavMeshGeometry other = strip(Vec3(60, 0, 10), Vec3(60, 0, 200), W);
    g.add(other.vertices, other.indices);
    ASSERT_TRUE(nav.build(g).success);
    Vec3 a(10, 0, 20), b(60, 0, 180);
    EXPECT_TRUE(nav.isReachable(a, Vec3(10, 0, 190)));
    EXPECT_FALSE(nav.isReachable(a, b));
    NavPath path = nav.findPath(a, b);
    // Both ends are on the mesh, so there is a path that goes as far as it can. Invalid is for an
    // end that isn't near the mesh.
    EXPECT_EQ(path.status, NavPathStatus::Partial);
    // Points far from the mesh give no path at all.
    EXPECT_EQ(nav.findPath(a, Vec3(500, 0, 500)).status, NavPathStatus::Invalid);
}

TEST_F(NavBuild, BadInputIsRefusedAndKeepsThePreviousMesh) {
    // A good mesh goes in first. Each case must fail and leave this one in use.
    ASSERT_TRUE(nav.build(ringRoad(CX, CZ, R, W)).success);
    struct Case {
        const char* name;
        NavMeshGeometry geometry;
        NavMeshSettings settings;
        const char* message;
    };
    NavMeshGeometry empty;
    NavMeshGeometry ragged = strip(Vec3(0, 0, 0), Vec3(0, 0, 50), W);
    // One index short, so the last triangle is incomplete.
    ragged.indices.pop_back();
    NavMeshGeometry outOfRange = strip(Vec3(0, 0, 0), Vec3(0, 0, 50), W);
    outOfRange.indices[4] = 999;
    NavMeshGeometry notANumber = strip(Vec3(0, 0, 0), Vec3(0, 0, 50), W);
    notANumber.vertices[1].y = NAN;
    NavMeshGeometry wall; // vertical: nothing to walk on
    wall.vertices = {Vec3(0, 0, 0), Vec3(0, 10, 0), Vec3(0, 0, 10)};
    wall.indices = {0, 1, 2};
    NavMeshSettings badCell;
    badCell.cellSize = 0;
    Case cases[] = {
        {"empty", empty, {}, "no triangles"},
        {"ragged", ragged, {}, "not a multiple of 3"},
        {"out of range", outOfRange, {}, "outside the"},
        {"nan", notANumber, {}, "finite"},
        {"wall", wall, {}, "no walkable triangle"},
        {"cell size", strip(Vec3(0, 0, 0), Vec3(0, 0, 50), W), badCell, "cell size"},
    };
    for (Case& c : cases) {
        // Made anew for each case, so that the message of one failure can't satisfy the check of
        // the next.
        LogCapture log;
        NavMeshBuildResult r = nav.build(c.geometry, c.settings);
        EXPECT_FALSE(r.success) << c.name;
        EXPECT_NE(r.message.find(c.message), std::string::npos) << c.name << ": " << r.message;
        EXPECT_TRUE(log.contains("Navigation mesh build failed")) << c.name;
        EXPECT_TRUE(nav.hasNavMesh()) << c.name;
        // Beyond hasNavMesh, a query across the ring shows that the mesh still in place is the old
        // one and still works.
        EXPECT_TRUE(nav.isReachable(onRing(CX, CZ, R, 0), onRing(CX, CZ, R, 90))) << c.name;
    }
}

TEST_F(NavBuild, GeometryAddRejectsBadIndices) {
    NavMeshGeometry g;
    Vec3 v[] = {Vec3(0, 0, 0), Vec3(1, 0, 0), Vec3(0, 0, 1)};
    uint32_t good[] = {0, 1, 2};
    // Three vertices allow indices 0 to 2, so 3 is just out of range.
    uint32_t bad[] = {0, 1, 3};
    LogCapture log;
    EXPECT_TRUE(g.add(v, good));
    EXPECT_FALSE(g.add(v, bad));
    EXPECT_TRUE(log.contains("mesh skipped"));
    // Added after a refused mesh. Its indices must be shifted by 3, and 6 vertices rather than 9
    // show that the refused one left nothing behind.
    g.add(v, good);
    EXPECT_EQ(g.vertices.size(), 6u);
    EXPECT_EQ(g.indices, (std::vector<uint32_t>{0, 1, 2, 3, 4, 5}));
}

TEST_F(NavBuild, SceneUnloadDropsTheMesh) {
    ASSERT_TRUE(nav.build(ringRoad(CX, CZ, R, W)).success);
    engine.scenes().unloadActive();
    EXPECT_FALSE(nav.hasNavMesh());
    EXPECT_FALSE(nav.nearestPoint(onRing(CX, CZ, R, 0)).has_value());
    EXPECT_EQ(nav.findPath(onRing(CX, CZ, R, 0), onRing(CX, CZ, R, 90)).status, NavPathStatus::Invalid);
}

TEST_F(NavBuild, ReportsTheBuildTimeOfACityCircuit) {
    // A 3 km circuit in a 1 km square at x, z >= 0: what a race scene builds.
    const float radius = 3000.0f / (2 * math::PI);
    NavMeshBuildResult r = nav.build(ringRoad(radius + 20, radius + 20, radius, 18.0f));
    ASSERT_TRUE(r.success) << r.message;
    std::printf("[ nav ] 3 km ring road: %.1f ms, %d tiles, %d polygons\n", r.buildMilliseconds, r.tileCount,
                r.polygonCount);
    // The time is recorded in the test report and not checked against a limit, since it depends on
    // the machine.
    RecordProperty("build_ms", std::to_string(r.buildMilliseconds));
    EXPECT_TRUE(nav.isReachable(onRing(radius + 20, radius + 20, radius, 0),
                                onRing(radius + 20, radius + 20, radius, 180)));
}

TEST(NavSystem, ComponentsInstallTheSystemOnFirstUse) {
    Engine engine;
    // A fresh engine has no navigation until something needs it. The first agent added below
    // brings it in and is counted at once.
    EXPECT_EQ(Navigation::find(), nullptr);
    GameObject::create("car")->addComponent<NavMeshAgent>();
    ASSERT_NE(Navigation::find(), nullptr);
    EXPECT_EQ(Navigation::find()->agentCount(), 1);
}

TEST(NavSystem, ASceneBuildsItsMeshAndTakesItAwayWhenItUnloads) {
    Engine engine;
    Navigation& nav = installNavigation(engine);
    // The scene builds its mesh before it places its objects. The ASSERT inside returns from this
    // function only, so the checks after loading have to confirm the result.
    engine.scenes().registerScene("Race", [&](Scene& scene) {
        ASSERT_TRUE(nav.build(ringRoad(CX, CZ, R, W)).success);
        GameObject* car = scene.createObject("Enemy_1");
        car->transform().setPosition(onRing(CX, CZ, R, 0));
        car->addComponent<NavMeshAgent>()->setDestination(onRing(CX, CZ, R, 90));
        scene.createObject("Player")->addComponent<NavMeshObstacle>();
    });
    engine.scenes().registerScene("Menu", [](Scene&) {});
    ASSERT_TRUE(engine.scenes().loadScene("Race"));
    runSeconds(engine, 1.0f);
    EXPECT_TRUE(nav.hasNavMesh());
    EXPECT_EQ(nav.agentCount(), 1);
    EXPECT_EQ(nav.obstacleCount(), 1);
    NavMeshAgent* agent = engine.scenes().activeScene()->findComponent<NavMeshAgent>();
    ASSERT_NE(agent, nullptr);
    EXPECT_TRUE(agent->hasPath());

    ASSERT_TRUE(engine.scenes().loadScene("Menu"));
    EXPECT_FALSE(nav.hasNavMesh());
    // The counts are read right after the load, with no frame run in between, so the old scene's
    // components must have left by then.
    EXPECT_EQ(nav.agentCount(), 0);
    EXPECT_EQ(nav.obstacleCount(), 0);
    // The stored result of the build is cleared with the mesh and no longer reports success.
    EXPECT_FALSE(nav.lastBuild().success);
    runSeconds(engine, 0.5f); // nothing left to move
}
