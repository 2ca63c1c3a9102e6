/*
 * Starts the engine's services, then serves the windowed loop once per frame. The constructor
 * installs physics, navigation, input and audio before the renderer, and sets the frame pacer from
 * the sync and refresh rate the opened window reports. Each waitForFrame call sleeps as long as
 * the pacer asks, measures the real time passed and handles the function keys. The window's size
 * and full-screen state are read at start and written back after a full-screen toggle and on
 * destruction.
 */
#include "app/Systems.h"

#include "app/CommandLine.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/nav/Navigation.h"
#include "engine/physics/Physics.h"
#include "engine/platform/ADManager.h"
#include "engine/platform/FramePacer.h"
#include "engine/platform/MainLoop.h"
#include "engine/platform/WindowState.h"
#include "engine/render/Renderer.h"

#include <chrono>
#include <thread>

namespace nc::app {

namespace {

// Frames per second when sync is off, and the refresh rate assumed when the display reports none.
constexpr int NO_SYNC_CAP = 60;

const char* syncName(VsyncMode mode) {
    switch (mode) {
    case VsyncMode::Adaptive:
        return "adaptive sync";
    case VsyncMode::On:
        return "sync";
    case VsyncMode::Off:
        break;
    }
    return "no sync";
}

double seconds(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration<double>(t.time_since_epoch()).count();
}

} // namespace

int frameCapFor(std::optional<int> fps, VsyncMode sync, int refreshRate) {
    // An explicit rate wins over everything else; 0 or less means no cap.
    if (fps) return *fps > 0 ? *fps : 0;
    if (sync == VsyncMode::Off) return NO_SYNC_CAP;
    // With sync the cap only guards against a driver that takes the request
    // and ignores it; kept above the refresh so that it never holds a synced
    // frame past its vertical blank.
    int hz = refreshRate > 0 ? refreshRate : NO_SYNC_CAP;
    // A tenth is added in whole numbers: 60 Hz gives 66, 144 Hz gives 158, and an unknown refresh
    // gives 66.
    return hz + hz / 10;
}

struct Systems::Impl {
    Impl(Engine& e, bool h, std::filesystem::path file)
        : engine(e), headless(h), windowFile(std::move(file)) {}
    Engine& engine;
    bool headless;
    std::filesystem::path windowFile;
    // Not owned here, and the destructor still uses it, so the renderer must outlive this object.
    Renderer* renderer = nullptr;
    std::string startError;
    FramePacer pacer;
    int screenshotCount = 0;
    // Set at construction, so the first frame's elapsed time includes the start-up work.
    std::chrono::steady_clock::time_point lastFrame = std::chrono::steady_clock::now();
};

Systems::Systems(Engine& engine, const Options& options, bool headless, std::filesystem::path windowFile)
    : impl_(std::make_unique<Impl>(engine, headless, std::move(windowFile))) {
    installPhysics(engine);
    installNavigation(engine);
    installInput(engine, headless);
    installAudio(engine, headless);
    ADManager::instance().setVideoMode(options.instantAds ? ADManager::VideoMode::Instant
                                                          : ADManager::VideoMode::Break);
    WindowOptions window;
    if (!headless && !impl_->windowFile.empty()) {
        if (auto remembered = WindowState::load(impl_->windowFile)) {
            window.width = remembered->width;
            window.height = remembered->height;
            window.fullscreen = remembered->fullscreen;
        }
    }
    // The option can only turn full screen on; without it the remembered state stands.
    window.fullscreen = window.fullscreen || options.fullscreen;
    // --fps is for measuring: the loop alone decides the rate.
    window.vsync = !options.fps;
    // With no display the renderer is still installed, as a headless one, and the reason is kept
    // for startError().
    if (!headless && !Window::displayAvailable()) {
        impl_->startError = "no display: use --headless, or set DISPLAY";
        headless = true;
        impl_->headless = true;
    }
    impl_->renderer = installRenderer(engine, headless, window);
    if (!headless && impl_->renderer && impl_->renderer->isHeadless())
        Log::warning("No window could be opened; the game runs without a picture");
    Window* w = impl_->renderer ? impl_->renderer->window() : nullptr;
    if (!w) return;
    // A browser calls each frame on its display's refresh; nothing to wait for.
    impl_->pacer.setRate(
        MainLoop::hostPacesFrames() ? 0 : frameCapFor(options.fps, w->vsync(), w->refreshRate()));
    // The rate is 0 either because --fps asked for no cap or because the host paces the frames.
    if (impl_->pacer.rate() == 0)
        Log::info("Frame rate: uncapped, no sync");
    else
        Log::info(std::string("Frame rate: ") + syncName(w->vsync()) + ", at most " +
                  std::to_string(impl_->pacer.rate()) + " per second");
}

Systems::~Systems() {
    saveWindow();
}

const std::string& Systems::startError() const {
    return impl_->startError;
}

float Systems::waitForFrame() {
    using clock = std::chrono::steady_clock;
    auto now = clock::now();
    double wait = impl_->pacer.waitBefore(seconds(now));
    if (wait > 0) {
        std::this_thread::sleep_for(std::chrono::duration<double>(wait));
        // Read again after the sleep, so that oversleeping counts in both the pacer's frame start
        // and the returned time.
        now = clock::now();
    }
    impl_->pacer.frameStarted(seconds(now));
    double elapsed = std::chrono::duration<double>(now - impl_->lastFrame).count();
    impl_->lastFrame = now;
    handleHotkeys();
    return static_cast<float>(elapsed);
}

void Systems::handleHotkeys() {
    Renderer* r = impl_->renderer;
    if (!r || r->isHeadless()) return;
    if (Input::getKeyUp(Key::F11)) {
        r->setFullscreen(!r->isFullscreen());
        // Saved at once rather than only at exit, so the choice survives a run that ends abruptly.
        saveWindow();
    }
    if (Input::getKeyUp(Key::F12)) {
        std::filesystem::path dir = "screenshots";
        std::error_code ec;
        // The error_code form does not throw; if the folder cannot be made, the run goes on to the
        // save below.
        std::filesystem::create_directories(dir, ec);
        std::string name =
            (dir / ("nitro-circuit-" + std::to_string(++impl_->screenshotCount) + ".png")).string();
        if (r->saveScreenshot(name)) Log::info("Screenshot saved to " + name);
    }
}

void Systems::saveWindow() {
    Window* w = impl_->renderer ? impl_->renderer->window() : nullptr;
    if (!w || !w->isOpen() || impl_->windowFile.empty()) return;
    WindowState state;
    w->windowedSize(state.width, state.height);
    state.fullscreen = w->isFullscreen();
    // A size below the minimum leaves the file with its earlier contents.
    if (state.width < WindowState::MIN_SIZE || state.height < WindowState::MIN_SIZE) return;
    state.save(impl_->windowFile);
}

bool Systems::saveScreenshot(const std::string& path) {
    if (!impl_->renderer || impl_->renderer->isHeadless()) {
        Log::error("Cannot save a screenshot to " + path + ": no window in this run");
        return false;
    }
    return impl_->renderer->saveScreenshot(path);
}

} // namespace nc::app
