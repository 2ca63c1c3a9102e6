/*
 * Runs each frame as a fixed series of passes over the systems and two scenes, the persistent one
 * first and then the active one. Time is updated before anything else, so every pass sees the same
 * frame delta. Destroyed objects are flushed and scene loads advanced at the end.
 */
#include "engine/core/Engine.h"

#include "engine/core/EngineSystem.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

#include <algorithm>
#include <cassert>

namespace nc {

namespace {
Engine* g_engine = nullptr;
}

Engine::Engine() {
    assert(!g_engine && "one Engine at a time");
    g_engine = this;
    Time::reset();
    // The listeners walk systems_ when they fire, so systems added later are notified too.
    scenes_.addUnloadListener([this](Scene& s) {
        for (auto& [order, sys] : systems_)
            sys->sceneUnloaded(s);
    });
    scenes_.addLoadedListener([this](Scene& s) {
        for (auto& [order, sys] : systems_)
            sys->sceneLoaded(s);
    });
}

// The instance pointer is cleared last, so code run while scenes and services are torn down can
// still call Engine::instance().
Engine::~Engine() {
    scenes_.unloadActive();
    scenes_.persistentScene().destroyAll();
    services_.clear();
    g_engine = nullptr;
}

Engine& Engine::instance() {
    assert(g_engine && "no Engine");
    return *g_engine;
}

bool Engine::exists() {
    return g_engine != nullptr;
}

void Engine::addSystem(EngineSystem* system, int order) {
    systems_.emplace_back(order, system);
    // The stable sort keeps systems of equal order in the sequence they were added.
    std::stable_sort(systems_.begin(), systems_.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
}

void Engine::removeSystem(EngineSystem* system) {
    std::erase_if(systems_, [system](const auto& s) { return s.second == system; });
}

void Engine::runFrame(float realDeltaTime) {
    Time::State& t = Time::state();
    // Negative durations become 0, and a long stall is cut to the maximum delta.
    float unscaled = std::clamp(realDeltaTime, 0.0f, Time::MAX_DELTA_TIME);
    t.unscaledDeltaTime = unscaled;
    // At time scale 0 this is 0, so no new fixed-step time builds up, while the update pass still
    // runs.
    t.deltaTime = unscaled * t.timeScale;
    t.time += t.deltaTime;
    t.realtime += unscaled;
    t.frameCount++;
    scenes_.setInFrame(true);

    Scene& persistent = scenes_.persistentScene();
    auto bothScenes = [&](auto&& fn) {
        fn(persistent);
        fn(*scenes_.activeScene());
    };

    // 1. Input.
    for (auto& [o, sys] : systems_)
        sys->beginFrame();

    // Components enabled since the last frame start before any of their steps.
    bothScenes([](Scene& s) { s.runStarts(); });

    // 2. Physics: fixed steps of scaled time.
    t.fixedAccumulator += t.deltaTime;
    int steps = 0;
    // Leftover time carries over: a 0.05 s frame with 0.02 s steps runs two and keeps 0.01. The
    // cap stops slow physics from demanding ever more steps.
    while (t.fixedAccumulator >= t.fixedDeltaTime && steps < 16) {
        t.fixedAccumulator -= t.fixedDeltaTime;
        ++steps;
        t.inFixedStep = true;
        bothScenes([](Scene& s) { s.runFixedUpdate(); });
        for (auto& [o, sys] : systems_)
            sys->physicsStep(t.fixedDeltaTime);
        t.inFixedStep = false;
    }
    if (steps == 16) t.fixedAccumulator = 0; // too far behind: drop the backlog

    // 3. Start. 4. Update, routines, delayed steps.
    bothScenes([](Scene& s) { s.runStarts(); });
    bothScenes([](Scene& s) { s.runUpdate(); });
    bothScenes([](Scene& s) { s.runRoutines(); });
    bothScenes([](Scene& s) { s.runInvocations(); });
    for (auto& [o, sys] : systems_)
        sys->frameUpdate(t.deltaTime);

    // 5. Late update (cameras).
    bothScenes([](Scene& s) { s.runLateUpdate(); });

    // 6. Render. 7. GUI.
    for (auto& [o, sys] : systems_)
        sys->render();
    for (auto& [o, sys] : systems_)
        sys->guiBegin();
    bothScenes([](Scene& s) { s.runGUI(); });
    for (auto& [o, sys] : systems_)
        sys->guiEnd();

    // 8. Present, destroy, scene loads.
    for (auto& [o, sys] : systems_)
        sys->endFrame();
    bothScenes([](Scene& s) { s.flushDestroyed(); });
    // Cleared before loads advance, so that they run outside the frame.
    scenes_.setInFrame(false);
    scenes_.advanceLoads();
}

void Engine::applicationPause(bool paused) {
    scenes_.persistentScene().broadcastApplicationPause(paused);
    scenes_.activeScene()->broadcastApplicationPause(paused);
}

} // namespace nc
