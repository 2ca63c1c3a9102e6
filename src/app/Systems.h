#pragma once

#include <memory>
#include <string>

namespace nc {
class Engine;
}

namespace nc::app {

struct Options;

// The engine services the program runs with: physics and navigation always,
// window, renderer, audio and input devices unless headless.
class Systems {
public:
    Systems(Engine& engine, const Options& options, bool headless);
    ~Systems();
    Systems(const Systems&) = delete;
    Systems& operator=(const Systems&) = delete;

    // Real time since the previous frame (windowed runs).
    float waitForFrame();
    bool saveScreenshot(const std::string& path);

private:
    void handleHotkeys();
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace nc::app
