// The race's budgets: race logic per frame for six cars, one physics step
// with six cars, the race scene load with its navigation mesh, and a cold
// start of the game to its first frame.

#include "BenchSupport.h"

#include "app/CommandLine.h"
#include "app/Systems.h"
#include "content/Content.h"
#include "engine/core/Core.h"
#include "engine/physics/PhysicsWorld.h"
#include "race/CarManager.h"
#include "race/CareerLevels.h"
#include "race/GameData.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace nc::bench {
namespace {

// Laps enough that no benchmark reaches the finish.
constexpr int LONG_RACE_LAPS = 50;
// Seconds of racing before measuring, so the field has spread out.
constexpr int SETTLE_FRAMES = 600;

bool startRace(benchmark::State& state, RaceSession& session) {
    if (!session.ok()) {
        state.SkipWithError(session.error().c_str());
        return false;
    }
    if (!session.runUntilRacing() || !session.cars()) {
        state.SkipWithError("the race did not start");
        return false;
    }
    session.runFrames(SETTLE_FRAMES);
    return true;
}

// CarManager::update: progress, end rules, positions and standings. Budget
// 5 us and no allocation.
void raceLogic(benchmark::State& state) {
    RaceSession session({.map = static_cast<int>(state.range(0)), .laps = LONG_RACE_LAPS});
    if (!startRace(state, session)) return;
    CarManager* cars = session.cars();
    AllocationCount::start();
    for (auto _ : state)
        cars->update();
    long allocations = AllocationCount::stop();
    state.counters["cars"] = static_cast<double>(cars->carList.size());
    state.counters["allocs"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}
BENCHMARK(raceLogic)
    ->Name("RaceLogicPerFrame")
    ->ArgName("map")
    ->DenseRange(0, 5)
    ->Unit(benchmark::kMicrosecond);

// One fixed physics step in a running race: the player's car on its wheels,
// five opponents moved by their agents, the city's colliders. Only the
// physics world's step is timed; the rest of each frame runs untimed around
// it. Budget 0.3 ms.
void physicsStep(benchmark::State& state) {
    RaceSession session({.map = static_cast<int>(state.range(0)), .laps = LONG_RACE_LAPS});
    if (!startRace(state, session)) return;
    PhysicsStepClock clock(session.engine());
    int steps = 0;
    long totalSteps = 0;
    clock.takeSeconds(steps);
    for (auto _ : state) {
        // Exactly one fixed step per frame of this length.
        session.engine().runFrame(Time::FIXED_DELTA_TIME);
        state.SetIterationTime(clock.takeSeconds(steps));
        totalSteps += steps;
    }
    state.counters["steps"] =
        benchmark::Counter(static_cast<double>(totalSteps), benchmark::Counter::kAvgIterations);
    state.counters["cars"] = static_cast<double>(session.cars()->carList.size());
    state.counters["colliders"] = static_cast<double>(session.physics()->colliderCount());
}
BENCHMARK(physicsStep)
    ->Name("PhysicsStep")
    ->ArgName("map")
    ->DenseRange(0, 5)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// Building a race scene: the city, its colliders, the navigation mesh, the
// cars, the HUD and sounds. The first load of the process (which also makes
// the shared art and sounds) is reported apart. Budget 1 s.
void raceSceneLoad(benchmark::State& state) {
    ScratchPrefs prefs("load");
    Random::seed(1);
    Engine engine;
    app::Options options;
    options.headless = true;
    app::Systems systems(engine, options, true);
    content::registerAll();
    int map = static_cast<int>(state.range(0));
    CareerLevels::applyQuickRace(static_cast<GameData::MAP_NAME>(map), GameData::NORMAL);
    std::string scene = GameData::raceSceneOf(map);
    double first = -1;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        if (!engine.scenes().loadScene(scene)) {
            state.SkipWithError("the race scene did not load");
            break;
        }
        if (first < 0)
            first = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        state.PauseTiming();
        engine.scenes().unloadActive();
        state.ResumeTiming();
    }
    state.counters["first_ms"] = first;
}
BENCHMARK(raceSceneLoad)
    ->Name("RaceSceneLoad")
    ->ArgName("map")
    ->DenseRange(0, 5)
    ->Iterations(3)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// A new process of the game: start, build the race, run one frame, exit.
void coldStart(benchmark::State& state, std::vector<std::string> args) {
    ScratchPrefs prefs("cold");
    args.insert(args.begin(), NC_GAME_BINARY);
    args.insert(args.end(), {"--headless", "--seed", "1", "--frames", "1", "--prefs", prefs.path().string()});
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    for (auto _ : state) {
        pid_t pid = 0;
        int status = 0;
        if (posix_spawn(&pid, argv[0], &quiet, nullptr, argv.data(), environ) != 0 ||
            waitpid(pid, &status, 0) != pid) {
            state.SkipWithError("cannot start " NC_GAME_BINARY);
            break;
        }
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            // Exit status 2: no such scene in this build (yet).
            state.SkipWithError(WIFEXITED(status) && WEXITSTATUS(status) == 2 ? "scene not in this build"
                                                                              : "the game failed");
            break;
        }
    }
    posix_spawn_file_actions_destroy(&quiet);
}
BENCHMARK_CAPTURE(coldStart, ToFirstRaceFrame, std::vector<std::string>{"--map", "0"})
    ->Name("ColdStart/ToFirstRaceFrame")
    ->Iterations(5)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(coldStart, ToMainMenu, std::vector<std::string>{"--scene", "MainMenu"})
    ->Name("ColdStart/ToMainMenu")
    ->Iterations(5)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
} // namespace nc::bench
