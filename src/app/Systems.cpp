#include "app/Systems.h"

#include "app/CommandLine.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/nav/Navigation.h"
#include "engine/physics/Physics.h"
#include "engine/render/Renderer.h"

#include <chrono>
#include <filesystem>
#include <thread>

namespace nc::app {

namespace {
// A frame shorter than this waits, so a fast machine does not spin at
// hundreds of frames per second (and a slow one is never held back).
constexpr double MIN_FRAME_SECONDS = 1.0 / 240.0;
} // namespace

struct Systems::Impl {
    Engine& engine;
    bool headless;
    Renderer* renderer = nullptr;
    int screenshotCount = 0;
    std::chrono::steady_clock::time_point lastFrame = std::chrono::steady_clock::now();
};

Systems::Systems(Engine& engine, const Options& options, bool headless)
    : impl_(std::make_unique<Impl>(Impl{engine, headless})) {
    installPhysics(engine);
    installNavigation(engine);
    installInput(engine, headless);
    installAudio(engine, headless);
    WindowOptions window;
    window.fullscreen = options.fullscreen;
    impl_->renderer = installRenderer(engine, headless, window);
    if (!headless && impl_->renderer && impl_->renderer->isHeadless())
        Log::warning("No window could be opened; the game runs without a picture");
}

Systems::~Systems() = default;

float Systems::waitForFrame() {
    using clock = std::chrono::steady_clock;
    auto now = clock::now();
    double elapsed = std::chrono::duration<double>(now - impl_->lastFrame).count();
    if (elapsed < MIN_FRAME_SECONDS) {
        std::this_thread::sleep_for(std::chrono::duration<double>(MIN_FRAME_SECONDS - elapsed));
        now = clock::now();
        elapsed = std::chrono::duration<double>(now - impl_->lastFrame).count();
    }
    impl_->lastFrame = now;
    handleHotkeys();
    return static_cast<float>(elapsed);
}

void Systems::handleHotkeys() {
    Renderer* r = impl_->renderer;
    if (!r || r->isHeadless()) return;
    if (Input::getKeyUp(Key::F11)) r->setFullscreen(!r->isFullscreen());
    if (Input::getKeyUp(Key::F12)) {
        std::filesystem::path dir = "screenshots";
        std::error_code ec;
        std::filesystem::create_directories(dir, ec);
        std::string name =
            (dir / ("nitro-circuit-" + std::to_string(++impl_->screenshotCount) + ".png")).string();
        if (r->saveScreenshot(name)) Log::info("Screenshot saved to " + name);
    }
}

bool Systems::saveScreenshot(const std::string& path) {
    if (!impl_->renderer || impl_->renderer->isHeadless()) {
        Log::error("Cannot save a screenshot to " + path + ": no window in this run");
        return false;
    }
    return impl_->renderer->saveScreenshot(path);
}

} // namespace nc::app
