// A race in a real 800 x 480 window with the autopilot at the wheel, once
// per graphics quality of the settings (0, 1, 2): frames per second and the
// worst frame over a fixed number of frames of racing after the countdown. Registered only where there is a
// display (run it under xvfb-run for software OpenGL); NC_BENCH_FRAMES sets the measured frames,
// NC_BENCH_MAP the map (0 to 5, Tokyo by default).

#include "BenchSupport.h"

#include "data/ProfileManager.h"
#include "engine/core/Engine.h"
#include "engine/render/Renderer.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

namespace nc::bench {
namespace {

constexpr int DEFAULT_FRAMES = 600;
// Frames drawn before measuring: shaders, textures and glyph atlases are
// made on first use.
constexpr int WARM_UP_FRAMES = 30;
constexpr float COUNTDOWN_FRAME = 0.25f;

int measuredFrames() {
    const char* env = std::getenv("NC_BENCH_FRAMES");
    int n = env ? std::atoi(env) : 0;
    return n > 0 ? n : DEFAULT_FRAMES;
}

// Processor time of the whole process (every thread), in seconds: unlike the
// wall clock it does not count time the machine gave to other work.
double processSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    auto s = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec * 1e-6; };
    return s(u.ru_utime) + s(u.ru_stime);
}

int benchMap() {
    const char* env = std::getenv("NC_BENCH_MAP");
    int map = env ? std::atoi(env) : 0;
    return map >= 0 && map <= 5 ? map : 0;
}

void windowedRace(benchmark::State& state, int quality) {
    RaceSession session({.map = benchMap(), .windowed = true, .graphicsQuality = quality});
    if (!session.ok()) {
        state.SkipWithError(session.error().c_str());
        return;
    }
    state.SetLabel(ProfileManager::qualityNameFor(quality));
    const int frames = measuredFrames();
    std::vector<double> times;
    times.reserve(static_cast<size_t>(frames));
    double cpuStart = 0, cpuSeconds = 0;
    for (auto _ : state) {
        // Through the countdown in long frames, untimed: the race is measured.
        if (!session.runUntilRacing(200, COUNTDOWN_FRAME)) {
            state.SkipWithError("the race did not start");
            return;
        }
        session.runFrames(WARM_UP_FRAMES);
        cpuStart = processSeconds();
        auto last = std::chrono::steady_clock::now();
        for (int i = 0; i < frames; ++i) {
            session.engine().runFrame(FRAME);
            auto now = std::chrono::steady_clock::now();
            times.push_back(std::chrono::duration<double>(now - last).count());
            last = now;
        }
        cpuSeconds = processSeconds() - cpuStart;
        double total = 0;
        for (double t : times)
            total += t;
        state.SetIterationTime(total);
    }
    if (times.empty()) return;
    double total = 0;
    for (double t : times)
        total += t;
    std::vector<double> sorted = times;
    std::sort(sorted.begin(), sorted.end());
    state.counters["fps"] = static_cast<double>(times.size()) / total;
    state.counters["worst_ms"] = sorted.back() * 1000;
    state.counters["p99_ms"] = sorted[sorted.size() * 99 / 100] * 1000;
    state.counters["frames"] = static_cast<double>(times.size());
    // Both cores' work per frame: under 33 ms leaves room for 60 fps on two.
    state.counters["cpu_ms"] = cpuSeconds * 1000 / static_cast<double>(times.size());
}

const bool registered = [] {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) return false;
    for (int quality : {0, 1, 2})
        benchmark::RegisterBenchmark(("WindowedRace/quality:" + std::to_string(quality)).c_str(),
                                     windowedRace, quality)
            ->Iterations(1)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    return true;
}();

} // namespace
} // namespace nc::bench
