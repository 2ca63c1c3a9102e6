/*
 * Replaces the program's global heap operators with ones that can count, and sets up, drives and
 * times races for the benchmarks. A session first moves the preference store to a scratch file,
 * then builds engine and systems, fills the quick-race settings and loads the scene; callers check
 * ok() before running frames. The settings, profile and store are process-wide, so sessions follow
 * one another rather than overlap.
 */
#include "BenchSupport.h"

#include "app/CommandLine.h"
#include "app/Systems.h"
#include "content/Content.h"
#include "content/scenes/RaceScene.h"
#include "data/ProfileManager.h"
#include "engine/core/Core.h"
#include "engine/physics/Physics.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/render/Renderer.h"
#include "race/CarManager.h"
#include "race/CareerLevels.h"
#include "race/Game.h"
#include "race/GameData.h"

#include <cstdlib>
#include <new>
#include <unistd.h>

// ---- allocation count --------------------------------------------------------

namespace {
// Per thread, so allocations on other threads stay out of the count. Plain constants initialise
// both, so operator new can read them even before main.
thread_local bool g_counting = false;
thread_local long g_allocations = 0;
} // namespace

void* operator new(std::size_t size) {
    if (g_counting) ++g_allocations;
    // malloc(0) may return null, which would look like exhausted memory, so an empty request takes
    // one byte.
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}

void* operator new[](std::size_t size) {
    if (g_counting) ++g_allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}

// Every replaced form of delete must end in free, because the memory came from malloc.
void operator delete(void* p) noexcept {
    std::free(p);
}

void operator delete[](void* p) noexcept {
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

namespace nc::bench {

void AllocationCount::start() {
    g_allocations = 0;
    g_counting = true;
}

long AllocationCount::stop() {
    g_counting = false;
    return g_allocations;
}

// ---- scratch preferences -----------------------------------------------------

ScratchPrefs::ScratchPrefs(const std::string& tag) {
    // The process id keeps benchmark processes running side by side on separate files.
    path_ = std::filesystem::temp_directory_path() /
            ("nc-bench-" + tag + "-" + std::to_string(static_cast<long>(getpid())) + ".json");
    std::error_code ec;
    std::filesystem::remove(path_, ec);
    // The profile and game data are reset after the switch, so nothing held from the previous
    // store carries over.
    PreferenceStore::close();
    PreferenceStore::open(path_);
    ProfileManager::resetForTests();
    GameData::resetAll();
}

ScratchPrefs::~ScratchPrefs() {
    ProfileManager::resetForTests();
    GameData::resetAll();
    PreferenceStore::close();
    std::error_code ec;
    std::filesystem::remove(path_, ec);
}

// ---- race session ------------------------------------------------------------

RaceSession::RaceSession(const Setup& setup) : setup_(setup), prefs_("race") {
    // Seeded before anything is built, so setup draws from the same random sequence each time.
    Random::seed(setup.seed);
    engine_ = std::make_unique<Engine>();
    engine_->setHeadless(!setup.windowed);
    app::Options options;
    options.headless = !setup.windowed;
    // Measured uncapped: no sync, no frame cap.
    options.fps = 0;
    systems_ = std::make_unique<app::Systems>(*engine_, options, !setup.windowed);
    if (setup.windowed) {
        Renderer* r = Renderer::get();
        if (!r || r->isHeadless()) {
            error_ = "no window: run under a display (xvfb-run)";
            // ok_ stays false, and the finished constructor means the destructor still cleans up.
            return;
        }
    }
    content::registerAll();
    content::raceSceneOptions().autopilot = true;
    ProfileManager::init();
    ProfileManager::setttings->setGraphicsQualitiy(setup.graphicsQuality);
    CareerLevels::applyQuickRace(static_cast<GameData::MAP_NAME>(setup.map), GameData::NORMAL);
    // Laps and opponents go in after applyQuickRace, so that the setup's numbers win over its own.
    GameData::numberRaces = setup.laps;
    GameData::numberEnemies = setup.opponents;
    // Car 0 without upgrades leaves the profile as it is; car 9 at level 5 is marked bought, gets
    // 5 in all four stats and is selected.
    if (setup.car != 0 || setup.upgrades != 0) {
        UserProfile* user = ProfileManager::userProfile;
        CarProfile& car = user->CarProfile()[setup.car];
        car.setIsBought(true);
        car.setSpeed(setup.upgrades);
        car.setAcceleration(setup.upgrades);
        car.setNitro(setup.upgrades);
        car.setHandling(setup.upgrades);
        user->setSelectedCar(setup.car);
    }
    std::string scene = GameData::raceSceneOf(setup.map);
    if (!engine_->scenes().loadScene(scene) || !game()) {
        error_ = "race scene " + scene + " did not load";
        return;
    }
    ok_ = true;
}

RaceSession::~RaceSession() {
    // The systems hold on to the engine, so they go first. prefs_ is destroyed after this body,
    // which keeps the scratch store open during the teardown.
    systems_.reset();
    engine_.reset();
    content::raceSceneOptions().autopilot = false;
}

Game* RaceSession::game() const {
    Scene* s = engine_->scenes().activeScene();
    return s ? s->findComponent<Game>() : nullptr;
}

CarManager* RaceSession::cars() const {
    Game* g = game();
    return g ? g->carManager.get() : nullptr;
}

PhysicsWorld* RaceSession::physics() const {
    return engine_->service<PhysicsWorld>();
}

void RaceSession::runFrames(int frames, float dt) {
    for (int i = 0; i < frames; ++i)
        engine_->runFrame(dt);
}

bool RaceSession::runUntilRacing(int maxFrames, float dt) {
    // The first frame starts the race controller, which starts the countdown.
    engine_->runFrame(FRAME);
    // Counting from 1 includes the first frame, so the default 1200 frames allow 20 s at 1/60 s.
    // Leaving START for a state other than RUNNING also returns false.
    for (int i = 1; i < maxFrames && Game::GameState() == Game::START; ++i)
        engine_->runFrame(dt);
    return Game::GameState() == Game::RUNNING;
}

app::RaceRunEnd RaceSession::runUntilResult(std::function<bool()> afterFrame) {
    app::RaceRun run;
    run.afterFrame = std::move(afterFrame);
    return app::runUntilResult(*engine_, run);
}

// ---- physics step clock ------------------------------------------------------

PhysicsStepClock::PhysicsStepClock(Engine& engine) : engine_(engine) {
    // The engine keeps pointers to both marks, so it must outlive this clock.
    before_.clock = this;
    before_.opens = true;
    after_.clock = this;
    engine_.addSystem(&before_, PhysicsWorld::SYSTEM_ORDER - 1);
    engine_.addSystem(&after_, PhysicsWorld::SYSTEM_ORDER + 1);
}

PhysicsStepClock::~PhysicsStepClock() {
    engine_.removeSystem(&before_);
    engine_.removeSystem(&after_);
}

void PhysicsStepClock::Mark::physicsStep(float) {
    auto now = std::chrono::steady_clock::now();
    if (opens) {
        clock->stepStart_ = now;
        return;
    }
    // Adds up over fixed steps: a frame with two steps adds two intervals and raises the count by
    // 2.
    clock->seconds_ += std::chrono::duration<double>(now - clock->stepStart_).count();
    ++clock->steps_;
}

double PhysicsStepClock::takeSeconds(int& steps) {
    double s = seconds_;
    steps = steps_;
    seconds_ = 0;
    steps_ = 0;
    return s;
}

} // namespace nc::bench
