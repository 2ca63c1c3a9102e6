#include "vehicles/EnemyCarController.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavTestWorld.h"
#include "game/vehicles/VehicleFixture.h"

using namespace nc;
using namespace nc::test;

namespace {

// An opponent with its agent and the map's three destination points at
// (0,0,500), (500,0,500) and (500,0,0).
struct EnemyCarControllerTest : VehicleTest {
    GameObject* enemy = nullptr;
    CarData* enemyData = nullptr;
    EnemyCarController* controller = nullptr;
    NavMeshAgent* agent = nullptr;
    Vec3 points[3] = {Vec3(0, 0, 500), Vec3(500, 0, 500), Vec3(500, 0, 0)};

    void makeEnemy() {
        startRace();
        for (const Vec3& p : points) {
            GameObject* d = GameObject::create("Destination");
            d->transform().setPosition(p);
            map->destinationList.push_back(&d->transform());
        }
        enemy = buildCar("Enemy_1");
        enemy->setLayer(10);
        enemyData = enemy->getComponent<CarData>();
        enemyData->initCar(false);
        controller = dynamic_cast<EnemyCarController*>(enemyData->carController.get());
        ASSERT_NE(controller, nullptr);
        GameObject::destroy(enemy->getComponent<RigidBody>());
        agent = enemy->addComponent<NavMeshAgent>();
        controller->setAgent(agent);
    }
    void placeAt(const Vec3& p) { enemy->transform().setPosition(p); }
};

} // namespace

TEST_F(EnemyCarControllerTest, StartsTowardTheFirstDestination) {
    makeEnemy();
    EXPECT_EQ(controller->destinationIndex, 1);
    EXPECT_FALSE(controller->isPlayer());
    EXPECT_FALSE(agent->hasDestination()) << "idle until the race starts";
    controller->startCar();
    EXPECT_TRUE(agent->hasDestination());
    EXPECT_EQ(agent->destination(), points[0]);
    EXPECT_EQ(controller->destinationIndex, 1);
}

TEST_F(EnemyCarControllerTest, SwitchesDestinationWithinThirtyMetres) {
    makeEnemy();
    controller->startCar();
    struct Step {
        Vec3 at;
        int index;
        int heading; // destination point the agent heads for afterwards
    };
    const Step steps[] = {
        {points[0] + Vec3(0, 0, -30), 1, 0},    // exactly 30 m: no switch
        {points[0] + Vec3(30, 0, 5), 1, 0},     // passed wide of it: keeps heading there
        {points[0] + Vec3(0, 0, -29.9f), 2, 1}, // within 30 m: on to point 1
        {points[0], 2, 1},                      // point 0 no longer counts
        {points[1] + Vec3(-29.9f, 0, 0), 3, 2},
        {points[2] + Vec3(0, 0, 29.9f), 1, 0}, // and round again
    };
    for (const Step& s : steps) {
        placeAt(s.at);
        controller->fixedUpdate();
        EXPECT_EQ(controller->destinationIndex, s.index) << s.at.x << " " << s.at.z;
        EXPECT_EQ(agent->destination(), points[s.heading]) << s.at.x << " " << s.at.z;
    }
}

TEST_F(EnemyCarControllerTest, AnyOtherIndexDoesNothing) {
    makeEnemy();
    controller->startCar();
    for (int index : {0, 4, -1}) {
        controller->destinationIndex = index;
        for (const Vec3& p : points) {
            placeAt(p);
            controller->fixedUpdate();
            EXPECT_EQ(controller->destinationIndex, index);
            EXPECT_EQ(agent->destination(), points[0]);
        }
    }
}

TEST_F(EnemyCarControllerTest, MissingDestinationsAreReportedNotFollowed) {
    makeEnemy();
    map->destinationList.resize(2);
    LogCapture log;
    controller->destinationIndex = 3;
    placeAt(points[2]);
    controller->fixedUpdate();
    EXPECT_EQ(controller->destinationIndex, 3);
    map->destinationList.clear();
    controller->startCar();
    EXPECT_TRUE(log.contains("no destination point 0"));
    EXPECT_FALSE(agent->hasDestination());
}

TEST_F(EnemyCarControllerTest, LabelShowsTheRacePosition) {
    makeEnemy();
    controller->setOrder(1);
    EXPECT_EQ(enemyData->carInfo->text, "1");
    controller->setOrder(4);
    EXPECT_EQ(enemyData->carInfo->text, "4");
    controller->setOrder(11);
    EXPECT_EQ(enemyData->carInfo->text, "11");
}

TEST_F(EnemyCarControllerTest, StepsRunOnlyWhileTheRaceRuns) {
    makeEnemy();
    controller->startCar();
    placeAt(points[0]);
    Game::gameState = Game::PAUSE;
    enemyData->fixedUpdate();
    EXPECT_EQ(controller->destinationIndex, 1);
    Game::gameState = Game::RUNNING;
    enemyData->fixedUpdate();
    EXPECT_EQ(controller->destinationIndex, 2);
}

TEST_F(EnemyCarControllerTest, OpponentsSpinTheirWheelsAndFlickerTheFlame) {
    makeEnemy();
    CarData::ROTATION_SPEED = 7;
    Quat before = enemyData->wheelFLtrans->localRotation();
    enemyData->nitroTime = 0;
    enemyData->update();
    float turned = glm::degrees(glm::angle(glm::inverse(before) * enemyData->wheelFLtrans->localRotation()));
    EXPECT_NEAR(turned, 7, 1e-3f) << "whatever the speed";
    // Over many ten-second windows the flame shows in about 70 % of them.
    Random::seed(7);
    int shown = 0;
    const int windows = 400;
    for (int w = 0; w < windows; ++w) {
        enemyData->nitroTime = 10.0f; // the next frame passes the ten seconds
        enemyData->update();
        EXPECT_FLOAT_EQ(enemyData->nitroTime, 0);
        shown += enemyData->nitro->activeSelf() ? 1 : 0;
    }
    EXPECT_NEAR(shown / float(windows), 0.7f, 0.07f);
}

namespace {

// The race scene's square lap (200 m sides, corners at (100,100), (300,100),
// (300,300) and (100,300)) as an 18 m road, with the destination points a
// third of a lap apart.
struct CorneringTest : EnemyCarControllerTest {
    static constexpr float TOP_SPEED = 60, ACCELERATION = 40;

    void SetUp() override {
        EnemyCarControllerTest::SetUp();
        points[0] = Vec3(230, 0, 100);
        points[1] = Vec3(300, 0, 290);
        points[2] = Vec3(100, 0, 240);
    }
    void buildRoad() {
        const Vec3 corners[4] = {Vec3(100, 0, 100), Vec3(300, 0, 100), Vec3(300, 0, 300), Vec3(100, 0, 300)};
        NavMeshGeometry road;
        for (int side = 0; side < 4; ++side) {
            Vec3 a = corners[side], b = corners[(side + 1) % 4];
            Vec3 along = glm::normalize(b - a) * 9.0f;
            NavMeshGeometry piece = strip(a - along, b + along, 18);
            uint32_t base = static_cast<uint32_t>(road.vertices.size());
            road.vertices.insert(road.vertices.end(), piece.vertices.begin(), piece.vertices.end());
            for (uint32_t i : piece.indices)
                road.indices.push_back(base + i);
        }
        ASSERT_TRUE(Navigation::system()->build(road).success);
    }
    void makeOpponent() {
        makeEnemy();
        agent->setAngularSpeed(720);
        agent->setAutoBraking(false);
        agent->setAutoTraverseOffMeshLink(false);
        agent->setRadius(2.5f);
        agent->setHeight(3);
        agent->setSpeed(TOP_SPEED);
        agent->setAcceleration(ACCELERATION);
        enemy->transform().setPosition(Vec3(150, 0, 100));
        enemy->transform().setRotation(math::lookRotation(Vec3(1, 0, 0)));
    }
    // How far the car still is from the corner at the end of the side it is on, and how far along that side.
    static bool onSide(const Vec3& p, float& toCorner, float& along) {
        if (std::fabs(p.z - 100) < 9 && p.x > 100 && p.x < 300) {
            along = p.x - 100;
        } else if (std::fabs(p.x - 300) < 9 && p.z > 100 && p.z < 300) {
            along = p.z - 100;
        } else if (std::fabs(p.z - 300) < 9 && p.x > 100 && p.x < 300) {
            along = 300 - p.x;
        } else if (std::fabs(p.x - 100) < 9 && p.z > 100 && p.z < 300) {
            along = 300 - p.z;
        } else {
            return false;
        }
        toCorner = 200 - along;
        return true;
    }
};

} // namespace

TEST_F(CorneringTest, OpponentBrakesForTheBendsAndKeepsItsTableSpeedOnTheStraights) {
    makeOpponent();
    buildRoad();
    engine->runFrame(FRAME);
    controller->startCar();
    EXPECT_FLOAT_EQ(controller->topSpeed, TOP_SPEED);
    EXPECT_FLOAT_EQ(agent->gripAcceleration(), EnemyCarController::corneringGrip(-1));
    ASSERT_FALSE(controller->speedPlan().empty());

    float fastestMidStraight = 0, fastestBeforeCorner = 0, fastest = 0;
    int midSamples = 0, cornerSamples = 0;
    for (int frame = 0; frame < 60 * 45; ++frame) {
        engine->runFrame(FRAME);
        if (frame < 60 * 8) continue; // the first lap's start
        Vec3 p = enemy->transform().position();
        float speed = glm::length(agent->velocity());
        fastest = std::max(fastest, speed);
        float toCorner, along;
        if (!onSide(p, toCorner, along)) continue;
        if (along > 60 && along < 80) { // out of one bend, not yet braking for the next
            fastestMidStraight = std::max(fastestMidStraight, speed);
            ++midSamples;
        }
        if (toCorner > 12 && toCorner < 22) {
            fastestBeforeCorner = std::max(fastestBeforeCorner, speed);
            ++cornerSamples;
        }
    }
    ASSERT_GT(midSamples, 20) << "the opponent laps the square";
    ASSERT_GT(cornerSamples, 20);
    EXPECT_GT(fastestMidStraight, TOP_SPEED * 0.98f) << "table speed on the straights";
    EXPECT_LE(fastest, TOP_SPEED * 1.001f);
    // A right-angle street corner is taken at about 22 m/s on 28 m/s² of grip;
    // braking from 60 m/s starts some 80 m before it.
    EXPECT_LT(fastestBeforeCorner, TOP_SPEED * 0.7f) << "slowed for the bend before reaching it";
}

TEST(CornerSpeedPlan, BendsAreTakenAtTheSpeedTheGripHolds) {
    // A circle of radius 150 m: the line runs round it 5 m outside the
    // waypoints at most, so its radius is about 150 m.
    std::vector<Vec3> circle;
    for (int i = 0; i < 60; ++i) {
        float a = 2 * math::PI * i / 60;
        circle.push_back(Vec3(500 + 150 * std::sin(a), 0, 500 + 150 * std::cos(a)));
    }
    struct Case {
        float grip;
    };
    for (Case c : {Case{20}, Case{32}}) {
        CornerSpeedPlan plan(circle, {.grip = c.grip, .braking = c.grip, .roadRoom = 5});
        ASSERT_FALSE(plan.empty());
        int hint = -1;
        float v = plan.allowedSpeed(Vec3(500, 0, 650), hint);
        EXPECT_NEAR(v, std::sqrt(c.grip * 150), std::sqrt(c.grip * 150) * 0.06f) << c.grip;
    }
    // A straight of 2 km closed by a tight turn: far from the turn there is
    // no limit; toward it the speed falls as braking at the grip allows.
    std::vector<Vec3> lap = {Vec3(0, 0, 0), Vec3(0, 0, 2000), Vec3(40, 0, 2000), Vec3(40, 0, 0)};
    CornerSpeedPlan plan(lap, {.grip = 30, .braking = 30, .roadRoom = 5});
    int hint = -1;
    EXPECT_GE(plan.allowedSpeed(Vec3(0, 0, 600), hint), 150.0f) << "no bend within reach";
    float far = plan.allowedSpeed(Vec3(0, 0, 1800), hint);
    float near = plan.allowedSpeed(Vec3(0, 0, 1950), hint);
    float turn = plan.allowedSpeed(Vec3(20, 0, 2000), hint);
    EXPECT_LT(turn, 30.0f);
    EXPECT_LT(near, far);
    EXPECT_NEAR(far * far - turn * turn, 2 * 30 * 200, 2 * 30 * 60.0f) << "braking at the grip";
}
