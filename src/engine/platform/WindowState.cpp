/*
 * Turns the window's size and full-screen flag into three text lines and back, and keeps them in a
 * file beside the save. Loading clears leftover temporaries, reads the file with a size limit and
 * passes the text to parse, which accepts it whole or not at all. Saving formats the fields and
 * leaves the writing to SafeFile. Failures are logged and returned rather than thrown, and a
 * missing file gives an empty result without a warning.
 */
#include "engine/platform/WindowState.h"

#include "engine/core/Log.h"
#include "engine/core/SafeFile.h"

#include <sstream>

namespace nc {

std::filesystem::path WindowState::besideSave(const std::filesystem::path& saveFile) {
    return saveFile.parent_path() / FILE_NAME;
}

std::optional<WindowState> WindowState::parse(const std::string& text) {
    WindowState s;
    bool width = false, height = false, fullscreen = false;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty()) continue;
        std::istringstream fields(line);
        std::string key;
        long value = 0;
        std::string rest;
        // A line must hold a key, a whole number and nothing more: "width 800 px" rejects the
        // file.
        if (!(fields >> key >> value) || (fields >> rest)) return std::nullopt;
        // The flags make a repeated key fall through to the rejection below, as an unknown key or
        // a value out of range does. The lines may come in any order.
        if (key == "width" && !width && value >= MIN_SIZE && value <= MAX_SIZE) {
            s.width = static_cast<int>(value);
            width = true;
        } else if (key == "height" && !height && value >= MIN_SIZE && value <= MAX_SIZE) {
            s.height = static_cast<int>(value);
            height = true;
        } else if (key == "fullscreen" && !fullscreen && (value == 0 || value == 1)) {
            s.fullscreen = value == 1;
            fullscreen = true;
        } else {
            return std::nullopt;
        }
    }
    // With one of the three missing, the default is not filled in.
    if (!width || !height || !fullscreen) return std::nullopt;
    return s;
}

std::string WindowState::format() const {
    return "width " + std::to_string(width) + "\nheight " + std::to_string(height) + "\nfullscreen " +
           (fullscreen ? "1" : "0") + "\n";
}

std::optional<WindowState> WindowState::load(const std::filesystem::path& file) {
    // Whatever a killed game left half-written is of no more use.
    SafeFile::removeStaleTemporaries(file);
    SafeFile::removeOldTemporary(file.string() + ".tmp");
    std::string text, reason;
    switch (SafeFile::read(file, MAX_FILE_BYTES, text, reason)) {
    case SafeFile::Read::MISSING:
        return std::nullopt;
    case SafeFile::Read::REFUSED:
        Log::warning("Ignoring the window settings in " + file.string() + ": " + reason);
        return std::nullopt;
    case SafeFile::Read::OK:
        break;
    }
    auto state = parse(text);
    if (!state) Log::warning("Ignoring the damaged window settings in " + file.string());
    return state;
}

bool WindowState::save(const std::filesystem::path& file) const {
    SafeFile::removeOldTemporary(file.string() + ".tmp");
    const std::string text = format();
    std::string error;
    if (SafeFile::write(file, text.data(), text.size(), error)) return true;
    Log::warning("Cannot write the window settings to " + file.string() + ": " + error);
    return false;
}

} // namespace nc
