#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace nc {

// The window's size and full-screen state between starts, in a small plain
// text file of its own beside the saved progress (not in the encrypted
// store: it is the desktop's business, not the player's progress):
//
//   width 1024
//   height 600
//   fullscreen 0
//
// A file that is missing, damaged or out of range is ignored as a whole, and
// so is anything at that path that is no regular file or is too large.
struct WindowState {
    static constexpr int MIN_SIZE = 160;
    static constexpr int MAX_SIZE = 16384;
    static constexpr const char* FILE_NAME = "window.txt";
    // Three short lines; anything larger is not ours.
    static constexpr size_t MAX_FILE_BYTES = 4096;

    int width = 800;
    int height = 480;
    bool fullscreen = false;

    // The file beside a save file.
    static std::filesystem::path besideSave(const std::filesystem::path& saveFile);
    static std::optional<WindowState> parse(const std::string& text);
    std::string format() const;

    static std::optional<WindowState> load(const std::filesystem::path& file);
    // Written whole or not at all: a fresh temporary file beside it (never
    // through a link), synced and renamed over the old one.
    bool save(const std::filesystem::path& file) const;
};

} // namespace nc
