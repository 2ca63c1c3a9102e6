#include "vehicles/EnemyCarController.h"
#include "engine/nav/NavMeshAgent.h"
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
