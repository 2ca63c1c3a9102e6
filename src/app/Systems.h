#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace nc {
class Engine;
enum class VsyncMode;
} // namespace nc

namespace nc::app {

struct Options;

// The frames per second the loop keeps to by sleeping: what --fps asks (0:
// none), else 60 where the display refused to sync, else a guard a little
// above the display's refresh that a working sync never reaches.
int frameCapFor(std::optional<int> fps, VsyncMode sync, int refreshRate);

// The engine services the program runs with: physics and navigation always,
// window, renderer, audio and input devices unless headless.
class Systems {
public:
    // `windowFile`, when given, is where the window's size and full-screen
    // state are read from at start and written back at the end.
    Systems(Engine& engine, const Options& options, bool headless, std::filesystem::path windowFile = {});
    ~Systems();
    Systems(const Systems&) = delete;
    Systems& operator=(const Systems&) = delete;

    // Empty, or why a windowed run cannot go on (no display).
    const std::string& startError() const;

    // Waits out the rest of the frame where the display does not, and
    // returns the real time since the previous frame (windowed runs).
    float waitForFrame();
    bool saveScreenshot(const std::string& path);

private:
    void handleHotkeys();
    void saveWindow();
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace nc::app
