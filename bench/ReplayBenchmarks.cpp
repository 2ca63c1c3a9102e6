// The replays' budgets: recording under 2 us a frame, a three-lap replay
// under 300 KB, and a replay that starts playing within 0.5 s of the
// result screen (the race scene is already loaded).

#include "BenchSupport.h"

#include "content/replay/ReplayDirector.h"
#include "engine/core/Core.h"
#include "race/CarManager.h"
#include "race/Game.h"
#include "race/ReplayRecorder.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace nc::bench {
namespace {

// Headless frames are 1/60 s; a sample is taken every SAMPLE_MS of race clock.
constexpr double FRAMES_PER_SAMPLE = Replay::SAMPLE_MS / (1000.0 / 60.0);

template <class T> T* inScene(RaceSession& session) {
    return session.engine().scenes().activeScene()->findComponent<T>();
}

// One sample of every car (their poses read and packed), the work the
// recorder does once every few frames; per_frame_ns spreads it over them
// (the pauses to start a new batch included, so it errs high).
void recording(benchmark::State& state) {
    RaceSession session({.map = static_cast<int>(state.range(0)), .laps = 50});
    if (!session.ok() || !session.runUntilRacing()) {
        state.SkipWithError("the race did not start");
        return;
    }
    session.runFrames(600);
    const auto& cars = session.cars()->carList;
    Replay replay;
    std::vector<Replay::Car> models(cars.size());
    std::vector<Replay::Pose> poses(cars.size());
    constexpr size_t BATCH = 4096;
    replay.begin(models, BATCH);
    uint32_t ms = 0;
    AllocationCount::start();
    auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) {
        for (size_t i = 0; i < cars.size(); ++i)
            poses[i] = ReplayRecorder::poseOf(cars[i]);
        replay.addFrame(ms += Replay::SAMPLE_MS, poses.data());
        if (replay.frameCount() == BATCH) {
            state.PauseTiming();
            replay.begin(models, BATCH);
            state.ResumeTiming();
        }
    }
    double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count();
    long allocations = AllocationCount::stop();
    state.counters["cars"] = static_cast<double>(cars.size());
    state.counters["per_frame_ns"] = ns / static_cast<double>(state.iterations()) / FRAMES_PER_SAMPLE;
    state.counters["allocs"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}
BENCHMARK(recording)->Name("ReplayRecording")->ArgName("map")->Arg(0)->Arg(3)->Unit(benchmark::kNanosecond);

// A whole three-lap race with five opponents: the size of its replay file.
void threeLapReplaySize(benchmark::State& state) {
    for (auto _ : state) {
        RaceSession session({.map = static_cast<int>(state.range(0)), .laps = 3});
        if (!session.ok() || !session.runUntilRacing()) {
            state.SkipWithError("the race did not start");
            return;
        }
        session.runUntilResult();
        ReplayRecorder* recorder = inScene<ReplayRecorder>(session);
        recorder->finishNow();
        const Replay& replay = *recorder->replay();
        state.counters["KB"] = static_cast<double>(replay.encode().size()) / 1024.0;
        state.counters["race_s"] = replay.lengthMs() / 1000.0;
        state.counters["cars"] = static_cast<double>(replay.cars.size());
    }
}
BENCHMARK(threeLapReplaySize)
    ->Name("ThreeLapReplaySize")
    ->ArgName("map")
    ->DenseRange(0, 5)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// REPLAY on the result screen to the first frame of playback.
void playbackStart(benchmark::State& state) {
    RaceSession session({.map = static_cast<int>(state.range(0)), .laps = 1});
    if (!session.ok() || !session.runUntilRacing()) {
        state.SkipWithError("the race did not start");
        return;
    }
    session.runUntilResult();
    session.runFrames(60);
    auto* director = inScene<content::ReplayDirector>(session);
    if (!director || !director->canPlayLastRace()) {
        state.SkipWithError("no replay to play");
        return;
    }
    for (auto _ : state) {
        director->playLastRace();
        session.runFrames(1);
        state.PauseTiming();
        director->back();
        session.runFrames(1);
        state.ResumeTiming();
    }
}
BENCHMARK(playbackStart)
    ->Name("ReplayPlaybackStart")
    ->ArgName("map")
    ->Arg(0)
    ->Arg(5)
    ->Iterations(5)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
} // namespace nc::bench
