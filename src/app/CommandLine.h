#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace nc::app {

// Everything the command line can set. Unset race options keep the values
// the scene or the career level gives them.
struct Options {
    bool help = false;
    bool headless = false;
    bool fullscreen = false;
    bool autopilot = false;
    bool untilResult = false;
    bool checkContent = false;
    bool careerSim = false;
    std::optional<std::string> prefs;
    std::optional<std::string> lang;
    std::optional<uint64_t> seed;
    std::optional<std::string> scene;
    std::optional<int> frames;
    std::optional<std::string> report;
    std::optional<std::string> screenshot;
    // Pictures for the gallery: the engine quality level by name (over the
    // settings' choice), the game time of each frame (windowed runs too), and
    // the paint colour id of the player's car (--car's, else the selected one).
    std::optional<std::string> quality;
    std::optional<float> step;
    std::optional<int> paint;
    // Frames per second to keep to (0: uncapped, no sync); unset: the display's sync.
    std::optional<int> fps;
    // Rewarded videos grant at once instead of playing the sponsor break.
    bool instantAds = false;
    // Race set-up.
    std::optional<int> map;
    std::optional<int> mode;
    std::optional<int> laps;
    std::optional<float> duration;
    std::optional<int> checkpoints;
    std::optional<int> opponents;
    std::optional<int> level;
    std::optional<int> car;
    // Replays: play a saved one instead of a race, or save the last race's.
    std::optional<std::string> replay;
    std::optional<std::string> saveReplay;

    bool hasRaceSetup() const {
        return map || mode || laps || duration || checkpoints || opponents || level || car;
    }
};

struct ParseResult {
    Options options;
    std::string error; // empty when the line was good
    bool ok() const { return error.empty(); }
};

// Checks each value as it comes, then the options together: a combination
// that cannot work is refused here, before anything runs.
ParseResult parseCommandLine(int argc, const char* const* argv);
const char* usageText();

// Names and paths longer than this (the system's longest path) are refused.
constexpr std::size_t TEXT_VALUE_LIMIT = 4096;
// Values quoted back in messages are cut to this many bytes.
constexpr std::size_t ECHO_LIMIT = 48;
// A value as a message quotes it: at most ECHO_LIMIT bytes (then "..."),
// control characters shown as "?".
std::string echoed(std::string_view value);
// Why the options cannot work together, or empty.
std::string checkCombinations(const Options& options);

} // namespace nc::app
