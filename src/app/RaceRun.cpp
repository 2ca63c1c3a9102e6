#include "app/RaceRun.h"

#include "engine/core/Core.h"
#include "race/CarManager.h"
#include "race/Game.h"
#include "race/RaceTimeLimit.h"

namespace nc::app {

namespace {

constexpr float FRAME = 1.0f / 60.0f;
// Without a race scene, a run told to wait for the result gives up after this long.
constexpr double NO_RACE_TIME_LIMIT = 1800.0;

Game* activeGame(Engine& engine) {
    Scene* scene = engine.scenes().activeScene();
    return scene ? scene->findComponent<Game>() : nullptr;
}

bool raceOver() {
    return Game::GameState() == Game::WIN || Game::GameState() == Game::LOSE;
}

} // namespace

namespace {

// Whether the frame just run ends the run, and how.
bool frameEndsRun(Engine& engine, const RaceRun& run, RaceRunState& state) {
    if (run.afterFrame && !run.afterFrame()) return true;
    if (!run.untilResult) return false;
    if (raceOver()) {
        state.end.end = RaceEnd::RESULT;
        return true;
    }
    // A race that has not ended in the time it could take at a crawl is stuck.
    Game* game = activeGame(engine);
    if (Time::time() - state.start > (game ? raceTimeLimit(*game) : NO_RACE_TIME_LIMIT)) {
        state.end.end = RaceEnd::TIMED_OUT;
        return true;
    }
    return false;
}

bool finish(Engine& engine) {
    if (Game* game = activeGame(engine); game && game->carManager) game->carManager->recordOutcome();
    return false;
}

} // namespace

bool runRaceFrame(Engine& engine, const RaceRun& run, RaceRunState& state) {
    if (!state.started) {
        state.started = true;
        state.start = Time::time();
    }
    if (engine.quitRequested() || (run.beforeFrame && !run.beforeFrame())) return finish(engine);
    engine.runFrame(run.frameTime ? run.frameTime() : FRAME);
    ++state.end.frames;
    return frameEndsRun(engine, run, state) ? finish(engine) : true;
}

RaceRunEnd runUntilResult(Engine& engine, const RaceRun& run) {
    RaceRunState state;
    while (runRaceFrame(engine, run, state)) {
    }
    return state.end;
}

} // namespace nc::app
