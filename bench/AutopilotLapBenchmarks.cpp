// The autopilot against the car's limits: its best lap on each map, alone on
// the road, beside the fastest lap the car could drive with its tyres, brakes
// and top speed (speeding up at once, no nitro). The autopilot is the
// career simulator's yardstick of what a player can win.

#include "BenchSupport.h"

#include "engine/core/Core.h"
#include "race/CarManager.h"
#include "race/Game.h"
#include "track/Map.h"
#include "track/Path.h"
#include "vehicles/CarData.h"
#include "vehicles/CornerSpeedPlan.h"
#include "vehicles/PlayerCarController.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace nc::bench {
namespace {

constexpr int LAPS = 3;
// What a player's car holds: sideways on its tyres, braking with the brake
// control, and how far off the road's middle a line may run on these roads.
constexpr float TYRE_GRIP = 33.0f;
constexpr float BRAKING = 20.0f;
constexpr float LINE_ROOM = 6.0f;

// Seconds a lap takes at the plan's speeds, no faster than topSpeed.
float limitLap(const Path& main, float topSpeed) {
    std::vector<Vec3> lap;
    for (int i = 0; i < main.count(); ++i)
        lap.push_back(main.position(i));
    CornerSpeedPlan plan(lap, {.grip = TYRE_GRIP, .braking = BRAKING, .roadRoom = LINE_ROOM});
    float seconds = 0;
    for (int i = 0; i < plan.size(); ++i) {
        const Vec3& a = plan.point(i);
        const Vec3& b = plan.point((i + 1) % plan.size());
        float v = std::min({plan.limit(i), plan.limit((i + 1) % plan.size()), topSpeed});
        seconds += glm::length(Vec3(b.x - a.x, 0, b.z - a.z)) / std::max(v, 1.0f);
    }
    return seconds;
}

void autopilotLap(benchmark::State& state) {
    const int map = static_cast<int>(state.range(0));
    const int car = static_cast<int>(state.range(1));
    const int upgrades = car == 0 ? 0 : 5;
    for (auto _ : state) {
        RaceSession session({.map = map, .laps = LAPS, .opponents = 0, .car = car, .upgrades = upgrades});
        if (!session.ok() || !session.runUntilRacing() || !session.cars()) {
            state.SkipWithError("the race did not start");
            return;
        }
        CarManager& cars = *session.cars();
        Game& game = *session.game();
        float best = 1e9f, lastCrossing = -1;
        int lapsLeft = cars.carInfo[0]->numberRaces;
        session.runUntilResult([&] {
            int now = cars.carInfo[0]->numberRaces;
            if (now != lapsLeft) {
                lapsLeft = now;
                if (lastCrossing >= 0) best = std::min(best, game.DeltaTime() - lastCrossing);
                lastCrossing = game.DeltaTime();
            }
            return game.DeltaTime() < 900;
        });
        const CarData& data = *cars.playerCarController->getCarData();
        const float limit = limitLap(*game.map->pathList[0], data.initialTopSpeed);
        state.counters["lap_s"] = best;
        state.counters["limit_s"] = limit;
        state.counters["lap_per_limit"] = best > 0 ? best / limit : 0;
        state.counters["lap_m"] = game.map->pathList[0]->getPathLength();
        state.counters["top_mps"] = data.initialTopSpeed;
    }
}
BENCHMARK(autopilotLap)
    ->Name("AutopilotLap")
    ->ArgNames({"map", "car"})
    ->ArgsProduct({{0, 1, 2, 3, 4, 5}, {0, 9}})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

} // namespace
} // namespace nc::bench
