#pragma once

// What the benchmarks share: a race scene set up as a quick race from the
// command line would be, in a fresh engine with its own preference file, and
// a count of the heap allocations a piece of code makes.

#include "app/RaceRun.h"
#include "engine/core/EngineSystem.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace nc {
class CarManager;
class Engine;
class Game;
class PhysicsWorld;
namespace app {
class Systems;
}
} // namespace nc

namespace nc::bench {

constexpr float FRAME = 1.0f / 60.0f;

// Counts operator new calls on the calling thread between start and stop.
class AllocationCount {
public:
    static void start();
    static long stop();
};

// A preference file of its own in the temporary directory, removed at the end.
class ScratchPrefs {
public:
    explicit ScratchPrefs(const std::string& tag);
    ~ScratchPrefs();
    ScratchPrefs(const ScratchPrefs&) = delete;
    ScratchPrefs& operator=(const ScratchPrefs&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// One quick race on a map with the autopilot at the wheel. Headless unless
// `windowed`; a windowed session that cannot open a window is not ok().
class RaceSession {
public:
    struct Setup {
        int map = 0;
        int laps = 2;
        bool windowed = false;
        int graphicsQuality = 1; // the settings' 0, 1 or 2
        unsigned seed = 1;
        int opponents = 5;
        int car = 0;      // the player's car, bought for the session
        int upgrades = 0; // every stat of it at this level
    };

    explicit RaceSession(const Setup& setup);
    ~RaceSession();
    RaceSession(const RaceSession&) = delete;
    RaceSession& operator=(const RaceSession&) = delete;

    bool ok() const { return ok_; }
    const std::string& error() const { return error_; }
    Engine& engine() { return *engine_; }
    Game* game() const;
    CarManager* cars() const;
    PhysicsWorld* physics() const;

    void runFrames(int frames, float dt = FRAME);
    // Runs through the countdown in frames of dt; false if the race did not start.
    bool runUntilRacing(int maxFrames = 1200, float dt = FRAME);
    // Runs the race to its result or time limit (the game's own headless
    // loop); `afterFrame` runs after every frame and may stop it.
    app::RaceRunEnd runUntilResult(std::function<bool()> afterFrame = {});

private:
    Setup setup_;
    ScratchPrefs prefs_;
    std::unique_ptr<Engine> engine_;
    std::unique_ptr<app::Systems> systems_;
    bool ok_ = false;
    std::string error_;
};

// Time spent in the physics world's steps: two systems that run just before
// and just after it in each fixed step.
class PhysicsStepClock {
public:
    explicit PhysicsStepClock(Engine& engine);
    ~PhysicsStepClock();
    PhysicsStepClock(const PhysicsStepClock&) = delete;
    PhysicsStepClock& operator=(const PhysicsStepClock&) = delete;

    // Seconds and steps since the last take, then starts again.
    double takeSeconds(int& steps);

private:
    struct Mark : EngineSystem {
        PhysicsStepClock* clock = nullptr;
        bool opens = false;
        void physicsStep(float dt) override;
    };
    Engine& engine_;
    Mark before_, after_;
    std::chrono::steady_clock::time_point stepStart_;
    double seconds_ = 0;
    int steps_ = 0;
};

} // namespace nc::bench
