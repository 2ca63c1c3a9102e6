/*
 * Drives complete races headless, frame by frame, and checks what they leave behind: cars on the
 * road, a decided result, banked cash, a car put back after a fall. A test first sets the race up
 * through the static settings of CareerLevels and GameData and only then loads the level, so that
 * the scene starts with them. It waits out the countdown, steps the engine until the static game
 * state says won or lost, and reads the details from the Game in the active scene and its
 * CarManager. In the car lists index 0 is the player and the opponents start at 1.
 */
#include "content/scenes/RaceScene.h"
#include "app/RaceReport.h"
#include "content/SceneTestFixture.h"
#include "data/ProfileManager.h"
#include "engine/core/Core.h"
#include "engine/nav/Navigation.h"
#include "engine/physics/RigidBody.h"
#include "engine/platform/HostLanguage.h"
#include "engine/prefs/PreferenceStore.h"
#include "hud/MenuRenderer.h"
#include "i18n/LanguageManager.h"
#include "race/CarManager.h"
#include "race/CareerLevels.h"
#include "race/Game.h"
#include "race/GameData.h"
#include "track/Path.h"
#include "vehicles/EnemyCarController.h"
#include "vehicles/PlayerCarController.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace nc;

namespace {

// Whole race scenes, headless, with the autopilot at the wheel.
struct RaceSceneTest : test::SceneTest {
    RaceSceneTest() : SceneTest({.tag = "scene", .seed = 11, .autopilot = true}) {}

    // Looked up again on each call, so it follows the scene loaded last. Both accessors need a
    // loaded race scene, as nothing here checks for null.
    Game* game() const { return engine->scenes().activeScene()->findComponent<Game>(); }
    CarManager& cars() const { return *game()->carManager; }

    void load(int map) { ASSERT_TRUE(engine->scenes().loadScene("SLevel_" + std::to_string(map))); }
    // Runs until the won or lost screen, or the time limit.
    bool runToResult(double limitSeconds) {
        // The limit is a reading of the game clock, not a span from this call: time already spent
        // in the countdown counts against it.
        while (Time::time() < limitSeconds) {
            engine->runFrame(FRAME);
            if (Game::GameState() == Game::WIN || Game::GameState() == Game::LOSE) return true;
        }
        return false;
    }
    void runUntilRunning() {
        ASSERT_EQ(Game::GameState(), Game::START);
        // The cap of 600 frames turns a countdown that does not end into a failed assertion
        // instead of a hang.
        for (int i = 0; i < 600 && Game::GameState() == Game::START; ++i)
            engine->runFrame(FRAME);
        ASSERT_EQ(Game::GameState(), Game::RUNNING);
    }
};

// A race for a player whose machine speaks Chinese.
struct ChineseRaceSceneTest : test::SceneTest {
    ChineseRaceSceneTest() : SceneTest({.tag = "scene-zh", .seed = 11}) {}
    void SetUp() override {
        // The language has to be in place before the base set-up runs, or the scene could start in
        // the language of the machine running the tests.
        HostLanguage::setLanguage("zh");
        LanguageManager::resetForTests();
        SceneTest::SetUp();
    }
    void TearDown() override {
        SceneTest::TearDown();
        // Cleared after the base tear-down, so that the tests that follow do not inherit Chinese.
        HostLanguage::clearLanguage();
        LanguageManager::resetForTests();
    }
};

} // namespace

TEST_F(ChineseRaceSceneTest, TheHudWarnsInThePlayersLanguage) {
    ASSERT_TRUE(engine->scenes().loadScene("SLevel_0"));
    frames(1);
    MenuRenderer* hud = engine->scenes().activeScene()->findComponent<MenuRenderer>();
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(hud->wrongWayText, "逆行");
    EXPECT_NE(hud->posImage, nullptr);
}

TEST_F(RaceSceneTest, TwoLapRaceOnEveryMapEndsAndIsBanked) {
    for (int map = 0; map < GameData::MAP_COUNT; ++map) {
        SCOPED_TRACE("map " + std::to_string(map));
        // The first map uses the set-up GoogleTest has already done. Later maps restart on a fresh
        // save, because the cash check below allows for no earlier balance.
        if (map > 0) {
            TearDown();
            SetUp();
        }
        CareerLevels::applyQuickRace(static_cast<GameData::MAP_NAME>(map), GameData::NORMAL);
        load(map);
        runUntilRunning();
        // Opponents stay on the road: sampled through the race.
        Navigation* nav = Navigation::system();
        int offRoad = 0;
        std::vector<float> startDistance;
        double startTime = 0;
        bool finished = false;
        for (int frame = 0; Time::time() < 400; ++frame) {
            engine->runFrame(FRAME);
            // The baseline is taken a little way into the race and covers the player too, so that
            // its indices match those of carInfo.
            if (frame == 60) {
                startTime = Time::time();
                for (auto& info : cars().carInfo)
                    startDistance.push_back(info->RemainingDistance());
            }
            if (frame % 30 == 0) {
                for (size_t id = 1; id < cars().carList.size(); ++id) {
                    Vec3 p = cars().carList[id]->transform().position();
                    auto onMesh = nav->nearestPoint(p, 3.0f);
                    // Only the horizontal gap counts, so a car's height above the mesh does not
                    // matter. A car for which no mesh point is found counts as off the road as
                    // well.
                    if (!onMesh || glm::length(Vec2(onMesh->x - p.x, onMesh->z - p.z)) > 1.0f) ++offRoad;
                }
            }
            if (Game::GameState() == Game::WIN || Game::GameState() == Game::LOSE) {
                finished = true;
                break;
            }
        }
        ASSERT_TRUE(finished) << "the race did not end";
        EXPECT_EQ(offRoad, 0);
        EXPECT_EQ(cars().carInfo[0]->NumberRaces(), -1);
        // Every opponent drives on at least half the pace of its own top speed
        // (a quick race's last opponent may draw as little as 8 m/s).
        const float driven = static_cast<float>(Time::time() - startTime);
        for (size_t id = 1; id < cars().carInfo.size(); ++id) {
            const float topSpeed = cars().enemyCarController[id]->topSpeed;
            EXPECT_GT(topSpeed, 0) << "opponent " << id;
            // Remaining distance shrinks as a car drives. An opponent with a top speed of 8 m/s
            // must have covered more than 0.5 * 8 * 100 = 400 m after 100 s.
            EXPECT_LT(cars().carInfo[id]->RemainingDistance(), startDistance[id] - 0.5f * topSpeed * driven)
                << "opponent " << id << " at " << topSpeed << " m/s";
        }
        int dollar = cars().playerCarController->dollar;
        // The money collected on the way is banked either way, the reward only on a win: 30
        // collected with a reward of 500 gives 530 for a win and 30 for a loss.
        int expected = dollar + (Game::GameState() == Game::WIN ? game()->Reward() : 0);
        EXPECT_EQ(ProfileManager::userProfile->Cash(), expected);
        // The result is on disk.
        profiles->reopen();
        EXPECT_EQ(ProfileManager::userProfile->Cash(), expected);
    }
}

TEST_F(RaceSceneTest, TimedRacesEndAtTheirDuration) {
    for (int mode : {GameData::TIME_TRIAL, GameData::CHECK_POINT}) {
        SCOPED_TRACE("mode " + std::to_string(mode));
        TearDown();
        SetUp();
        CareerLevels::applyQuickRace(GameData::PARIS, static_cast<GameData::GAME_MODE>(mode));
        // Set after applyQuickRace and before the load, so that this is the duration the race
        // starts with.
        GameData::duration = 25;
        load(GameData::PARIS);
        runUntilRunning();
        ASSERT_TRUE(runToResult(200));
        // A win ends after the close-up; the decision came at the duration.
        float decidedAt = game()->DeltaTime() - (Game::GameState() == Game::WIN ? 1.5f : 0.0f);
        // A win read at 26.5 s was decided at 26.5 - 1.5 = 25 s; a loss is expected to read 25 s
        // directly.
        EXPECT_NEAR(decidedAt, 25.0f, 0.05f);
        if (mode == GameData::CHECK_POINT) {
            EXPECT_GT(cars().playerCarController->numberCheckPoint, 0) << "the autopilot takes checkpoints";
        }
    }
}

TEST_F(RaceSceneTest, RespawnPutsTheCarBackOnTheRoad) {
    CareerLevels::applyQuickRace(GameData::NEWYORK, GameData::NORMAL);
    load(GameData::NEWYORK);
    runUntilRunning();
    for (int i = 0; i < 300; ++i)
        engine->runFrame(FRAME);
    GameObject* car = cars().carList[0];
    // Throw the car far off the circuit, then ask for the respawn.
    car->transform().setPosition(car->transform().position() + Vec3(0, -60, 0));
    // Raised by hand, so that finding it lowered afterwards shows that the respawn cleared it.
    cars().playerCarController->isStuck = true;
    cars().respawnPlayerCar();
    Vec3 a = cars().carInfo[0]->getCurrentWaypointPos();
    Vec3 b = cars().carInfo[0]->getNextWaypointPos();
    Vec3 p = car->transform().position();
    // The car belongs midway between its current and next waypoint, 2 above the current one:
    // waypoints (10, 0, 20) and (30, 0, 60) put it at (20, 2, 40).
    EXPECT_NEAR(p.x, (a.x + b.x) / 2, 1e-3f);
    EXPECT_NEAR(p.z, (a.z + b.z) / 2, 1e-3f);
    EXPECT_NEAR(p.y, a.y + 2, 1e-3f);
    // A dot product above 0.999 allows less than about 2.6 degrees between the car's nose and the
    // direction to the next waypoint.
    EXPECT_GT(glm::dot(car->transform().forward(), math::normalizeSafe(b - a)), 0.999f);
    EXPECT_FALSE(cars().playerCarController->isStuck);
    EXPECT_EQ(car->getComponent<RigidBody>()->velocity(), Vec3(0.0f));
    // It lands and drives on.
    for (int i = 0; i < 180; ++i)
        engine->runFrame(FRAME);
    Vec3 now = car->transform().position();
    auto road = Navigation::system()->nearestPoint(now, 4.0f);
    ASSERT_TRUE(road.has_value());
    EXPECT_LT(std::abs(now.y - road->y), 2.0f);
    // Measured from the respawn point, so a car that landed but stayed there fails.
    EXPECT_GT(math::distance(now, p), 10.0f);
}
