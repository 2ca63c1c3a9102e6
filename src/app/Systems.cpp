#include "app/Systems.h"

#include "app/CommandLine.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

#include <chrono>

namespace nc::app {

struct Systems::Impl {
    Engine& engine;
    bool headless;
    std::chrono::steady_clock::time_point lastFrame = std::chrono::steady_clock::now();
};

Systems::Systems(Engine& engine, const Options&, bool headless)
    : impl_(std::make_unique<Impl>(Impl{engine, headless})) {}

Systems::~Systems() = default;

float Systems::waitForFrame() {
    auto now = std::chrono::steady_clock::now();
    float dt = std::chrono::duration<float>(now - impl_->lastFrame).count();
    impl_->lastFrame = now;
    return dt;
}

bool Systems::saveScreenshot(const std::string& path) {
    Log::error("Cannot save a screenshot to " + path + ": no renderer in this run");
    return false;
}

void Systems::enableAutopilot() {}

} // namespace nc::app
