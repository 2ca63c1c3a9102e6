#pragma once

#include "engine/core/Resources.h"
#include "engine/core/SceneManager.h"

#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace nc {

class EngineSystem;

// The engine's service registry and frame loop. One instance lives for the
// run of the program (or of a test).
class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& instance();
    static bool exists();

    SceneManager& scenes() { return scenes_; }
    Resources& resources() { return resources_; }

    // Systems run in ascending order within each frame step.
    void addSystem(EngineSystem* system, int order = 0);
    void removeSystem(EngineSystem* system);

    // Services by type, owned by the engine.
    template <class T> T* service() const {
        auto it = services_.find(std::type_index(typeid(T)));
        return it == services_.end() ? nullptr : static_cast<T*>(it->second.get());
    }
    template <class T> T* setService(std::unique_ptr<T> service) {
        T* raw = service.get();
        services_[std::type_index(typeid(T))] = std::shared_ptr<void>(std::move(service));
        return raw;
    }

    // One frame of the given real duration (capped), in the documented order.
    void runFrame(float realDeltaTime);
    // The host told us the application was paused or resumed.
    void applicationPause(bool paused);

    void requestQuit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }
    bool headless() const { return headless_; }
    void setHeadless(bool headless) { headless_ = headless; }

private:
    SceneManager scenes_;
    Resources resources_;
    std::vector<std::pair<int, EngineSystem*>> systems_;
    std::unordered_map<std::type_index, std::shared_ptr<void>> services_;
    bool quitRequested_ = false;
    bool headless_ = true;
};

} // namespace nc
