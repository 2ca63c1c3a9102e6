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

RaceRunEnd runUntilResult(Engine& engine, const RaceRun& run) {
    RaceRunEnd out;
    const double start = Time::time();
    while (!engine.quitRequested()) {
        if (run.beforeFrame && !run.beforeFrame()) break;
        engine.runFrame(run.frameTime ? run.frameTime() : FRAME);
        ++out.frames;
        if (run.afterFrame && !run.afterFrame()) break;
        if (!run.untilResult) continue;
        if (raceOver()) {
            out.end = RaceEnd::RESULT;
            break;
        }
        // A race that has not ended in the time it could take at a crawl is stuck.
        Game* game = activeGame(engine);
        if (Time::time() - start > (game ? raceTimeLimit(*game) : NO_RACE_TIME_LIMIT)) {
            out.end = RaceEnd::TIMED_OUT;
            break;
        }
    }
    if (Game* game = activeGame(engine); game && game->carManager) game->carManager->recordOutcome();
    return out;
}

} // namespace nc::app
