/*
 * Stores the window's size and fullscreen flag as three "key value" lines and reads them back
 * strictly. What format() writes, parse() accepts as long as the size lies within MIN_SIZE and
 * MAX_SIZE; load() and save() wrap the two with file handling and report failure through their
 * return value.
 */
#include "engine/platform/WindowState.h"

#include "engine/core/Log.h"

#include <fstream>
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
        // Exactly one key and one whole number per line: "width 800.5" reads 800, then finds ".5"
        // left over and rejects the whole text.
        if (!(fields >> key >> value) || (fields >> rest)) return std::nullopt;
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
            // Unknown keys, values out of range and repeated keys all end here, since a key's flag
            // blocks its second use.
            return std::nullopt;
        }
    }
    if (!width || !height || !fullscreen) return std::nullopt;
    return s;
}

std::string WindowState::format() const {
    return "width " + std::to_string(width) + "\nheight " + std::to_string(height) + "\nfullscreen " +
           (fullscreen ? "1" : "0") + "\n";
}

std::optional<WindowState> WindowState::load(const std::filesystem::path& file) {
    std::ifstream in(file);
    // A file that cannot be opened is normal on a first run, so only unparsable content is logged.
    if (!in) return std::nullopt;
    std::stringstream text;
    text << in.rdbuf();
    auto state = parse(text.str());
    if (!state) Log::warning("Ignoring the damaged window settings in " + file.string());
    return state;
}

bool WindowState::save(const std::filesystem::path& file) const {
    std::error_code ec;
    // An error here is not checked, because opening the temporary file then fails and is reported
    // below.
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    // Writing beside the target and renaming afterwards means a failed write leaves the earlier
    // settings intact.
    std::filesystem::path temp = file;
    temp += ".tmp";
    {
        std::ofstream out(temp, std::ios::trunc);
        out << format();
        out.flush();
        if (!out) {
            Log::warning("Cannot write the window settings to " + file.string());
            std::filesystem::remove(temp, ec);
            return false;
        }
    }
    std::filesystem::rename(temp, file, ec);
    if (ec) {
        Log::warning("Cannot write the window settings to " + file.string() + ": " + ec.message());
        std::filesystem::remove(temp, ec);
        return false;
    }
    return true;
}

} // namespace nc
