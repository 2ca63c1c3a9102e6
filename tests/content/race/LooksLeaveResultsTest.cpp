#include "app/RaceReport.h"
#include "content/SceneTestFixture.h"
#include "engine/core/Core.h"
#include "race/CareerLevels.h"
#include "race/Game.h"
#include "race/GameData.h"
#include "race/ReplayRecorder.h"
#include "vehicles/CameraController.h"
#include "vehicles/CarData.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using namespace nc;

namespace {

// What one race left behind: its report, its replay, and where the looks'
// random stream stood at its end.
struct RaceRun {
    std::string report;
    std::vector<uint8_t> replay;
    RandomGenerator looks;
};

// Two one-lap races one after the other in one process, as a career plays them.
struct LooksLeaveResultsTest : test::SceneTest {
    LooksLeaveResultsTest() : SceneTest({.tag = "looks", .autopilot = true}) {}

    void TearDown() override {
        CameraController::shakeOn = true;
        CarData::flameFlickerOn = true;
        SceneTest::TearDown();
    }

    RaceRun race(GameData::MAP_NAME map) {
        RaceRun run;
        CareerLevels::applyQuickRace(map, GameData::NORMAL);
        GameData::numberRaces = 1;
        EXPECT_TRUE(engine->scenes().loadScene("SLevel_" + std::to_string(GameData::getMapID(map))));
        long frames = 0;
        const double end = Time::time() + 600;
        while (Time::time() < end && Game::GameState() != Game::WIN && Game::GameState() != Game::LOSE) {
            engine->runFrame(FRAME);
            ++frames;
        }
        EXPECT_TRUE(Game::GameState() == Game::WIN || Game::GameState() == Game::LOSE);
        run.report = app::RaceReport::collect(*engine, frames, 0, false).toJson();
        if (ReplayRecorder* recorder = engine->scenes().activeScene()->findComponent<ReplayRecorder>()) {
            recorder->finishNow();
            if (recorder->replay()) run.replay = recorder->replay()->encode();
        }
        EXPECT_FALSE(run.replay.empty());
        run.looks = Random::visual();
        return run;
    }

    // Race 1 with the given looks, then race 2 with all of them on.
    std::vector<RaceRun> career(bool shake, bool flicker) {
        // Each career from a new process's state: a fresh save, engine and clock.
        if (careers_++ > 0) {
            TearDown();
            SetUp();
        }
        Random::seed(21);
        CameraController::shakeOn = shake;
        CarData::flameFlickerOn = flicker;
        std::vector<RaceRun> runs;
        runs.push_back(race(GameData::HANOI));
        CameraController::shakeOn = true;
        CarData::flameFlickerOn = true;
        runs.push_back(race(GameData::PARIS));
        return runs;
    }

private:
    int careers_ = 0;
};

} // namespace

// The camera shake and the opponents' flame flicker only change the look:
// a race, and every race after it, ends the same with them or without.
TEST_F(LooksLeaveResultsTest, CameraShakeAndFlameFlickerMoveNoRaceResult) {
    const std::vector<RaceRun> withLooks = career(true, true);
    const std::vector<RaceRun> noShake = career(false, true);
    const std::vector<RaceRun> noLooks = career(false, false);

    // The headless race really ran its looks: the shake drew from the looks'
    // stream, and the flames the replay keeps flickered.
    EXPECT_NE(withLooks[0].looks, noShake[0].looks) << "the camera did not shake";
    EXPECT_FALSE(noShake[0].replay == noLooks[0].replay) << "no flame flickered";

    for (const std::vector<RaceRun>* other : {&noShake, &noLooks}) {
        EXPECT_EQ((*other)[0].report, withLooks[0].report);
        EXPECT_EQ((*other)[1].report, withLooks[1].report);
        EXPECT_TRUE((*other)[1].replay == withLooks[1].replay) << "the next race's replay moved";
    }
    // The shake is not in the replay and moves no flame; the flames are in it, as they were shown.
    EXPECT_TRUE(noShake[0].replay == withLooks[0].replay) << "the shake moved the flames";
}
