/*
 * Runs NavMeshAgent components in a real engine, on small generated roads, and checks how they
 * drive. A typical test builds a mesh, spawns an agent, gives it a destination and steps frames of
 * a sixtieth of a second, comparing position and speed with values worked out from plain motion
 * formulas. The fixture owns the engine and installs navigation into it, so each test starts with
 * no mesh. Tests that loop over cases destroy their agent and run one more frame before the next
 * case, so that agents don't meet.
 */
#include "engine/nav/NavTestWorld.h"

#include <gtest/gtest.h>

using namespace nc;
using namespace nc::test;

namespace {

constexpr float FRAME = 1.0f / 60.0f;
constexpr float CX = 300, CZ = 300, R = 150, W = 18;

class NavAgent : public ::testing::Test {
protected:
    Engine engine;
    // Declared after engine because members are initialised in order of declaration and this one
    // needs a finished engine.
    Navigation& nav = installNavigation(engine);

    // Places the object before adding the component, so the agent starts out where the test wants
    // it. The test sets speed and acceleration; the other settings are shared, and a test that
    // needs another value overrides it after this call.
    NavMeshAgent* spawn(const Vec3& at, float speed, float acceleration, const char* name = "car") {
        GameObject* o = GameObject::create(name);
        o->transform().setPosition(at);
        auto* a = o->addComponent<NavMeshAgent>();
        a->setSpeed(speed);
        a->setAcceleration(acceleration);
        a->setRadius(2.5f);
        a->setHeight(3.0f);
        a->setAngularSpeed(720);
        return a;
    }
    // A 2 km straight road along +z at x = 50.
    void buildStraight() { ASSERT_TRUE(nav.build(strip(Vec3(50, 0, 0), Vec3(50, 0, 2000), W)).success); }
    float speedOf(const NavMeshAgent* a) const { return glm::length(a->velocity()); }
};

} // namespace

TEST_F(NavAgent, ReachesADestinationAcrossTheRingAtItsSpeed) {
    ASSERT_TRUE(nav.build(ringRoad(CX, CZ, R, W)).success);
    for (float speed : {20.0f, 60.0f}) {
        SCOPED_TRACE(speed);
        const float accel = 60;
        Vec3 from = onRing(CX, CZ, R, 0), to = onRing(CX, CZ, R, 170);
        NavMeshAgent* a = spawn(from, speed, accel);
        const float pathLength = nav.findPath(from, to).length();
        ASSERT_TRUE(a->setDestination(to));
        // Setting a destination only asks for a path; it is found during the next frame, after
        // which hasPath holds.
        EXPECT_TRUE(a->pathPending());
        engine.runFrame(FRAME);
        ASSERT_TRUE(a->hasPath());
        EXPECT_EQ(a->pathStatus(), NavPathStatus::Complete);
        EXPECT_NEAR(a->remainingDistance(), pathLength, pathLength * 0.05f);

        // One frame has already run above, so the clock starts at FRAME and not at zero.
        float t = FRAME;
        while (t < 60 && glm::length(a->transform().position() - to) > 0.5f) {
            engine.runFrame(FRAME);
            t += FRAME;
        }
        // The time at full speed all the way. An agent that starts from rest must need longer.
        const float ideal = pathLength / speed;
        EXPECT_GT(t, ideal);
        // Speeding up and braking each cost speed / (2 * accel), together speed / accel: 1 s at 60
        // m/s with 60 m/s². The 5% allows for a driven line longer than the path, the half second
        // for the last metres.
        EXPECT_LT(t, ideal * 1.05f + speed / accel + 0.5f);
        EXPECT_LT(a->remainingDistance(), 0.5f);
        EXPECT_EQ(a->destination(), to);
        GameObject::destroy(a->gameObject());
        engine.runFrame(FRAME);
    }
}

TEST_F(NavAgent, SpeedAndAccelerationAreHonoured) {
    buildStraight();
    struct Case {
        float speed, accel;
    };
    for (Case c : {Case{20, 5}, Case{50, 10}, Case{150, 100}}) {
        SCOPED_TRACE(c.speed);
        NavMeshAgent* a = spawn(Vec3(50, 0, 20), c.speed, c.accel);
        a->setAutoBraking(false);
        a->setDestination(Vec3(50, 0, 1990));
        float t = 0, maxSpeed = 0;
        // Time to reach full speed plus a second to settle: 20 / 5 + 1 = 5 s for the first case.
        // The loop goes on one second beyond that.
        const float cruiseAt = c.speed / c.accel + 1.0f;
        while (t < cruiseAt + 1.0f) {
            engine.runFrame(FRAME);
            t += FRAME;
            float v = speedOf(a);
            maxSpeed = std::max(maxSpeed, v);
            if (t < c.speed / c.accel - 0.1f) { // still accelerating
                // Speed should grow as accel * t. The tolerance is three frames' gain plus 0.1, so
                // 0.35 m/s at 5 m/s².
                EXPECT_NEAR(v, c.accel * t, c.accel * 3 * FRAME + 0.1f) << "at " << t;
            }
        }
        EXPECT_LE(maxSpeed, c.speed * 1.001f);
        EXPECT_NEAR(speedOf(a), c.speed, c.speed * 0.01f);
        GameObject::destroy(a->gameObject());
        engine.runFrame(FRAME);
    }
}

TEST_F(NavAgent, GripBrakesAndTurnsHarderThanTheEngineAccelerates) {
    buildStraight();
    struct Case {
        float grip;
        // Without grip the agent brakes at its acceleration of 5, so 40 falls to 35. With a grip
        // of 30 it loses 30 in that second and is at 10.
        float speedAfterBraking; // from 40 m/s, one second after the speed drops to 10
    };
    for (Case c : {Case{0, 35}, Case{30, 10}}) {
        SCOPED_TRACE(c.grip);
        NavMeshAgent* a = spawn(Vec3(50, 0, 20), 40, 5);
        a->setGripAcceleration(c.grip);
        a->setAutoBraking(false);
        a->setDestination(Vec3(50, 0, 1990));
        runSeconds(engine, 2);
        EXPECT_NEAR(speedOf(a), 10, 0.5f) << "speeds up at its acceleration, whatever the grip";
        // Nine seconds in all, while 40 m/s at 5 m/s² takes eight, so the braking below starts
        // from full speed.
        runSeconds(engine, 7);
        ASSERT_NEAR(speedOf(a), 40, 0.5f);
        a->setSpeed(10);
        runSeconds(engine, 1);
        EXPECT_NEAR(speedOf(a), c.speedAfterBraking, 1.0f);
        GameObject::destroy(a->gameObject());
        engine.runFrame(FRAME);
    }
}

TEST_F(NavAgent, RunningIntoTheMeshEdgeLosesTheSpeedIntoIt) {
    // An L of road: north 300 m, then east. Too fast to make the corner, the
    // agent runs into the far edge and keeps only its speed along it.
    NavMeshGeometry road = strip(Vec3(50, 0, 0), Vec3(50, 0, 309), W);
    // Half the width is 9 m, so starting at x = 41 and ending the first strip at z = 309 makes
    // both strips cover the whole corner square.
    NavMeshGeometry east = strip(Vec3(41, 0, 300), Vec3(400, 0, 300), W);
    for (const Vec3& v : east.vertices)
        road.vertices.push_back(v);
    // The east vertices are already appended, so their count is taken off to get the index of the
    // first one. With 4 vertices in each strip that is 8 - 4 = 4.
    uint32_t base = static_cast<uint32_t>(road.vertices.size() - east.vertices.size());
    for (uint32_t i : east.indices)
        road.indices.push_back(base + i);
    ASSERT_TRUE(nav.build(road).success);
    NavMeshAgent* a = spawn(Vec3(50, 0, 20), 60, 60);
    a->setAutoBraking(false);
    a->setDestination(Vec3(390, 0, 300));
    float lastZ = 0, fastestInto = 0, fastest = 0;
    int pressed = 0;
    for (int frame = 0; frame < 60 * 8; ++frame) {
        engine.runFrame(FRAME);
        Vec3 p = a->transform().position();
        fastest = std::max(fastest, speedOf(a));
        // The agent counts as pressed against the edge when it is near the corner and gains less
        // than 0.01 m of z in a frame, which is 0.6 m/s. Its reported velocity must then agree
        // that it has stopped going north.
        if (p.z > 290 && p.z - lastZ < 0.01f && p.x < 70) {
            ++pressed;
            fastestInto = std::max(fastestInto, a->velocity().z);
        }
        lastZ = p.z;
    }
    // These two checks keep the next one from passing emptily: a slow agent would make the corner,
    // and with no pressed frame fastestInto would stay at 0.
    ASSERT_GT(fastest, 55.0f);
    ASSERT_GT(pressed, 0) << "the agent reached the far edge";
    EXPECT_LT(fastestInto, 1.0f) << "no speed left into the edge";
    EXPECT_GT(a->transform().position().x, 200.0f) << "it goes on along the road";
}

TEST_F(NavAgent, AngularSpeedLimitsTheTurnPerSecond) {
    buildStraight();
    for (float angular : {90.0f, 360.0f, 720.0f}) {
        SCOPED_TRACE(angular);
        // Facing +z, sent backwards: it drives off at once but turns at its pace.
        NavMeshAgent* a = spawn(Vec3(50, 0, 1000), 30, 30);
        a->setAngularSpeed(angular);
        a->setDestination(Vec3(50, 0, 500));
        Transform& tr = a->transform();
        float t = 0, previous = yawOf(tr), turned = 0;
        // Angles are compared through deltaAngle so that a yaw passing from 180 to -180 counts as
        // a small step and not as a full turn. The 5 s limit leaves room for the slowest case,
        // which needs 2 s.
        while (t < 5 && std::fabs(math::deltaAngle(yawOf(tr), 180.0f)) > 0.5f) {
            engine.runFrame(FRAME);
            t += FRAME;
            float yaw = yawOf(tr);
            float step = std::fabs(math::deltaAngle(previous, yaw));
            // At 720 degrees per second a frame may turn 12 degrees, at 90 only 1.5.
            EXPECT_LE(step, angular * FRAME + 0.01f);
            turned += step;
            previous = yaw;
        }
        // The sum of the steps equals the half turn only if the agent turns one way without
        // swinging back.
        EXPECT_NEAR(turned, 180.0f, 1.0f);
        EXPECT_NEAR(t, 180.0f / angular, 2 * FRAME);
        // Upright still, and facing the way it drives.
        EXPECT_NEAR(tr.up().y, 1.0f, 1e-4f);
        EXPECT_GT(glm::dot(tr.forward(), math::normalizeSafe(a->velocity())), 0.99f);
        GameObject::destroy(a->gameObject());
        engine.runFrame(FRAME);
    }
}

TEST_F(NavAgent, TimeScaleZeroFreezesAgents) {
    buildStraight();
    NavMeshAgent* a = spawn(Vec3(50, 0, 20), 40, 20);
    a->setDestination(Vec3(50, 0, 1500));
    runSeconds(engine, 1.0f);
    Vec3 at = a->transform().position();
    Quat facing = a->transform().rotation();
    Vec3 velocity = a->velocity();
    // The agent must be moving, or the freeze below would compare rest with rest.
    ASSERT_GT(glm::length(velocity), 10.0f);

    Time::setTimeScale(0);
    runSeconds(engine, 1.0f);
    EXPECT_EQ(a->transform().position(), at);
    EXPECT_EQ(a->transform().rotation(), facing);
    // The velocity is kept rather than zeroed, so the agent goes on at its old speed once time
    // runs again.
    EXPECT_EQ(a->velocity(), velocity);

    // The checks above are EXPECTs, which don't leave the test on failure, so the scale is put
    // back in any case.
    Time::setTimeScale(1);
    engine.runFrame(FRAME);
    EXPECT_NEAR(a->transform().position().z - at.z, glm::length(velocity) * FRAME, 0.5f);
}

TEST_F(NavAgent, WarpMovesAtOnceAndKeepsTheDestination) {
    buildStraight();
    NavMeshAgent* a = spawn(Vec3(50, 0, 20), 40, 40);
    a->setBaseOffset(0.6f);
    a->setDestination(Vec3(50, 0, 900));
    runSeconds(engine, 2.0f);
    ASSERT_GT(speedOf(a), 30.0f);

    ASSERT_TRUE(a->warp(Vec3(53, 0, 600)));
    // The warp target is a point on the surface. The object itself ends up the base offset of 0.6
    // higher.
    EXPECT_NEAR(glm::length(a->transform().position() - Vec3(53, 0.6f, 600)), 0.0f, 0.05f);
    EXPECT_EQ(speedOf(a), 0.0f);
    EXPECT_TRUE(a->hasDestination());
    engine.runFrame(FRAME);
    EXPECT_GT(a->transform().position().z, 600.0f);
    // From rest at 40 m/s² one frame covers about a centimetre. More than a metre would mean that
    // the old speed had survived the warp.
    EXPECT_LT(a->transform().position().z, 601.0f);
    // The 300 m left take 7.5 s at 40 m/s and about one more for speeding up and braking.
    runSeconds(engine, 10.0f);
    EXPECT_LT(glm::length(a->transform().position() - Vec3(50, 0.6f, 900)), 0.5f);

    // Far from the road: refused, nothing moves.
    LogCapture log;
    Vec3 before = a->transform().position();
    EXPECT_FALSE(a->warp(Vec3(500, 0, 500)));
    EXPECT_TRUE(log.contains("not near the navigation mesh"));
    EXPECT_EQ(a->transform().position(), before);
}

TEST_F(NavAgent, MovingTheObjectFromOutsideActsAsWarp) {
    buildStraight();
    NavMeshAgent* a = spawn(Vec3(50, 0, 20), 40, 40);
    a->setDestination(Vec3(50, 0, 900));
    runSeconds(engine, 1.0f);
    a->transform().setPosition(Vec3(47, 2, 700)); // a respawn puts the car back above the road
    engine.runFrame(FRAME);
    Vec3 p = a->transform().position();
    EXPECT_NEAR(p.x, 47, 0.5f);
    // The object was put 2 m up, yet the agent comes down onto the road while keeping the x and z
    // it was given.
    EXPECT_NEAR(p.y, 0, 0.25f);
    EXPECT_GT(p.z, 700);
    EXPECT_LT(p.z, 701);
    runSeconds(engine, 8.0f);
    EXPECT_LT(glm::length(a->transform().position() - Vec3(50, 0, 900)), 0.5f);
}

TEST_F(NavAgent, BaseOffsetKeepsTheObjectAboveTheSurface) {
    // A climbing road: 20 m up over 400 m.
    ASSERT_TRUE(nav.build(strip(Vec3(50, 0, 0), Vec3(50, 20, 400), W, 5.0f)).success);
    NavMeshAgent* a = spawn(Vec3(50, 0.5f, 10), 40, 20);
    a->setBaseOffset(0.6f);
    a->setDestination(Vec3(50, 19.5f, 390));
    // 380 m at 40 m/s take 9.5 s, and getting to speed and braking at 20 m/s² add 2 s, so 12 s are
    // just enough.
    for (int i = 0; i < 60 * 12; ++i) {
        engine.runFrame(FRAME);
        Vec3 p = a->transform().position();
        // Height of the road under the agent: it rises 20 m over 400 m, so at z = 200 it is at 10.
        // The check runs in each frame to catch dips on the way, not just at the end.
        float road = 20.0f * p.z / 400.0f;
        ASSERT_NEAR(p.y - road, 0.6f, 0.12f) << "at z " << p.z;
    }
    EXPECT_GT(a->transform().position().z, 385.0f);
}

TEST_F(NavAgent, AutoBrakingStopsAtTheDestinationAndOffArrivesAtSpeed) {
    buildStraight();
    for (bool braking : {true, false}) {
        SCOPED_TRACE(braking);
        NavMeshAgent* a = spawn(Vec3(50, 0, 20), 40, 20);
        a->setAutoBraking(braking);
        a->setDestination(Vec3(50, 0, 400));
        // -1 means not sampled yet, since a real speed can't be negative.
        float furthest = 0, speedAtGoal = -1;
        for (int i = 0; i < 60 * 20; ++i) {
            engine.runFrame(FRAME);
            float z = a->transform().position().z;
            furthest = std::max(furthest, z);
            // Takes the speed in the first frame within the last 2 m. Braking at 20 m/s², an agent
            // that far from its stop does about 9 m/s, hence the limit of 10 below.
            if (speedAtGoal < 0 && z > 398) speedAtGoal = speedOf(a);
        }
        if (braking) {
            EXPECT_LT(furthest, 400.5f);
            EXPECT_LT(speedAtGoal, 10.0f);
        } else {
            // Stopping from 40 m/s at 20 m/s² needs 40 m, so an agent that starts to brake at the
            // goal runs well past 420.
            EXPECT_GT(furthest, 420.0f); // overshoots and comes back
            EXPECT_GT(speedAtGoal, 30.0f);
        }
        EXPECT_LT(glm::length(a->transform().position() - Vec3(50, 0, 400)), 0.5f);
        EXPECT_LT(speedOf(a), 0.5f);
        GameObject::destroy(a->gameObject());
        engine.runFrame(FRAME);
    }
}

TEST_F(NavAgent, StoppedAgentsBrakeToRestAndResume) {
    buildStraight();
    NavMeshAgent* a = spawn(Vec3(50, 0, 20), 40, 20);
    a->setDestination(Vec3(50, 0, 1500));
    runSeconds(engine, 2.5f);
    ASSERT_GT(speedOf(a), 35.0f);
    a->setIsStopped(true);
    runSeconds(engine, 1.5f);
    EXPECT_NEAR(speedOf(a), 10.0f, 1.0f); // 20 m/s² takes 2 s to stop 40 m/s
    // Now 2.5 s after the stop, beyond the 2 s that it takes.
    runSeconds(engine, 1.0f);
    EXPECT_LT(speedOf(a), 0.01f);
    Vec3 at = a->transform().position();
    runSeconds(engine, 1.0f);
    EXPECT_LT(glm::length(a->transform().position() - at), 0.01f);
    // Stopping holds the agent but keeps its path, so clearing the flag is enough to resume, with
    // no new destination.
    EXPECT_TRUE(a->hasPath());
    a->setIsStopped(false);
    runSeconds(engine, 1.0f);
    EXPECT_NEAR(speedOf(a), 20.0f, 1.0f);
}

TEST_F(NavAgent, StoppingDistanceAndResetPath) {
    buildStraight();
    NavMeshAgent* a = spawn(Vec3(50, 0, 20), 30, 30);
    a->setStoppingDistance(10);
    a->setDestination(Vec3(50, 0, 300));
    runSeconds(engine, 15.0f);
    // It stops the stopping distance short of the goal: 300 - 10 = 290.
    EXPECT_NEAR(a->transform().position().z, 290.0f, 1.0f);
    EXPECT_LT(speedOf(a), 0.1f);

    a->setStoppingDistance(0);
    a->setDestination(Vec3(50, 0, 600));
    // About 75 m at this acceleration: far from the goal, so the agent is at full speed when the
    // path is dropped.
    runSeconds(engine, 3.0f);
    a->resetPath();
    EXPECT_FALSE(a->hasPath());
    EXPECT_FALSE(a->hasDestination());
    EXPECT_EQ(a->remainingDistance(), 0.0f);
    runSeconds(engine, 3.0f);
    EXPECT_LT(speedOf(a), 0.01f);
    // Dropping the path makes the agent brake where it is instead of finishing the trip.
    EXPECT_LT(a->transform().position().z, 590.0f);
}

TEST_F(NavAgent, OffMeshLinksAreUsedOnlyWhenTraversedAutomatically) {
    NavMeshGeometry g = strip(Vec3(50, 0, 0), Vec3(50, 0, 200), W);
    NavMeshGeometry far = strip(Vec3(50, 0, 220), Vec3(50, 0, 400), W);
    g.add(far.vertices, far.indices);
    // The road has a gap from z = 200 to 220. The link joins a point 6 m before it to one 6 m
    // after it, so both ends lie on the mesh.
    g.links.push_back({Vec3(50, 0, 194), Vec3(50, 0, 226), 3.0f, true});
    ASSERT_TRUE(nav.build(g).success);
    EXPECT_TRUE(nav.isReachable(Vec3(50, 0, 20), Vec3(50, 0, 380)));

    for (bool autoTraverse : {true, false}) {
        SCOPED_TRACE(autoTraverse);
        NavMeshAgent* a = spawn(Vec3(50, 0, 20), 30, 30);
        a->setAutoTraverseOffMeshLink(autoTraverse);
        a->setDestination(Vec3(50, 0, 380));
        bool sawLink = false;
        for (int i = 0; i < 60 * 20; ++i) {
            engine.runFrame(FRAME);
            // Latched, because the agent is on the link for just part of the drive and would be
            // off it again at the end.
            sawLink = sawLink || a->isOnOffMeshLink();
        }
        float z = a->transform().position().z;
        if (autoTraverse) {
            EXPECT_TRUE(sawLink);
            EXPECT_NEAR(z, 380.0f, 0.5f);
            EXPECT_EQ(a->pathStatus(), NavPathStatus::Complete);
        } else {
            EXPECT_FALSE(sawLink);
            EXPECT_LT(z, 200.0f);
            // Reachability above counts the link, but an agent that may not take it gets a path
            // that ends on the near side.
            EXPECT_EQ(a->pathStatus(), NavPathStatus::Partial);
        }
        GameObject::destroy(a->gameObject());
        engine.runFrame(FRAME);
    }
}

TEST_F(NavAgent, AgentsWaitForTheMeshAndForGroundUnderThem) {
    NavMeshAgent* a = spawn(Vec3(50, 0, 20), 30, 30);
    EXPECT_FALSE(a->isOnNavMesh());
    EXPECT_TRUE(a->setDestination(Vec3(50, 0, 300))); // kept until there is a mesh
    EXPECT_TRUE(a->pathPending());
    engine.runFrame(FRAME);
    EXPECT_EQ(a->transform().position(), Vec3(50, 0, 20));

    NavMeshAgent* lost = spawn(Vec3(500, 0, 500), 30, 30, "lost");
    // Capture starts before the build, because placing the agents on the new mesh is what may log
    // the message.
    LogCapture log;
    buildStraight();
    EXPECT_TRUE(a->isOnNavMesh());
    EXPECT_FALSE(lost->isOnNavMesh());
    runSeconds(engine, 1.0f);
    EXPECT_EQ(log.count("no navigation mesh near"), 1); // said once, not every frame
    EXPECT_EQ(lost->transform().position(), Vec3(500, 0, 500));
    EXPECT_GT(a->transform().position().z, 25.0f);

    // A destination far from the road is refused.
    EXPECT_FALSE(a->setDestination(Vec3(900, 0, 900)));
    EXPECT_TRUE(log.contains("not near the navigation mesh"));
    // The refused call also drops the earlier destination's path state: nothing is pending and the
    // status is Invalid.
    EXPECT_FALSE(a->pathPending());
    EXPECT_EQ(a->pathStatus(), NavPathStatus::Invalid);

    // Brought onto the road, it joins.
    lost->transform().setPosition(Vec3(50, 0, 100));
    engine.runFrame(FRAME);
    EXPECT_TRUE(lost->isOnNavMesh());
}

TEST_F(NavAgent, BadSettingsAreIgnoredWithAWarning) {
    NavMeshAgent* a = spawn(Vec3(50, 0, 20), 30, 30);
    LogCapture log;
    a->setSpeed(-1);
    a->setSpeed(NAN);
    a->setRadius(0);
    a->setAngularSpeed(INFINITY);
    // There is no mesh in this test, and without one a valid destination is accepted, so the
    // refusal comes from the NaN.
    EXPECT_FALSE(a->setDestination(Vec3(NAN, 0, 0)));
    EXPECT_EQ(a->speed(), 30.0f);
    EXPECT_EQ(a->radius(), 2.5f);
    EXPECT_EQ(a->angularSpeed(), 720.0f);
    // Four, matching the setter calls. The bad destination is reported by its return value.
    EXPECT_EQ(log.count("ignored"), 4);
    EXPECT_FALSE(a->hasDestination());
}

TEST_F(NavAgent, ManyAgentsAllFindRoom) {
    ASSERT_TRUE(nav.build(strip(Vec3(100, 0, 0), Vec3(100, 0, 1000), 200.0f)).success);
    std::vector<NavMeshAgent*> agents;
    // Ten columns and eight rows, 15 m apart: agent 79 stands at x = 20 + 9 * 15 = 155 and z = 20
    // + 7 * 15 = 125. The integer division gives the row.
    for (int i = 0; i < 80; ++i)
        agents.push_back(spawn(Vec3(20 + (i % 10) * 15, 0, 20 + (i / 10) * 15), 20, 20));
    for (NavMeshAgent* a : agents)
        a->setDestination(a->transform().position() + Vec3(0, 0, 500));
    runSeconds(engine, 2.0f);
    EXPECT_EQ(nav.agentCount(), 80);
    for (NavMeshAgent* a : agents) {
        EXPECT_TRUE(a->isOnNavMesh());
        EXPECT_GT(speedOf(a), 5.0f);
    }
    // Disabled and destroyed agents leave the system.
    agents[0]->setEnabled(false);
    GameObject::destroy(agents[1]->gameObject());
    engine.runFrame(FRAME);
    EXPECT_EQ(nav.agentCount(), 78);
    // The first agent is disabled but still exists, so it can be asked. The second is destroyed
    // and its pointer must not be used from here on.
    EXPECT_FALSE(agents[0]->isOnNavMesh());
}

TEST_F(NavAgent, RebuildingTheMeshKeepsAgentsGoing) {
    buildStraight();
    NavMeshAgent* a = spawn(Vec3(50, 0, 20), 40, 40);
    a->setDestination(Vec3(50, 0, 900));
    runSeconds(engine, 2.0f);
    float z = a->transform().position().z;
    buildStraight();
    EXPECT_TRUE(a->isOnNavMesh());
    // The agent is placed on the new mesh where it stood, and it must then finish the trip without
    // being given its destination again.
    EXPECT_NEAR(a->transform().position().z, z, 0.01f);
    runSeconds(engine, 30.0f);
    EXPECT_LT(glm::length(a->transform().position() - Vec3(50, 0, 900)), 0.5f);
}
