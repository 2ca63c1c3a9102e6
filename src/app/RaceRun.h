#pragma once

#include <functional>

namespace nc {
class Engine;
}

namespace nc::app {

// How a run of frames ended.
enum class RaceEnd {
    RESULT,    // the race shows its won or lost window
    TIMED_OUT, // the race had not ended within its time limit
    STOPPED,   // the caller stopped it, or the game was quit
};

struct RaceRun {
    // Seconds the next frame advances; a fixed 1/60 s when empty.
    std::function<float()> frameTime;
    // Run before and after every frame; false stops the run.
    std::function<bool()> beforeFrame;
    std::function<bool()> afterFrame;
    // False for the windowed game, which runs until quit whatever the race does.
    bool untilResult = true;
};

struct RaceRunEnd {
    RaceEnd end = RaceEnd::STOPPED;
    long frames = 0;
};

// What a run carries from one frame to the next.
struct RaceRunState {
    bool started = false;
    double start = 0; // game time when the run began
    RaceRunEnd end;
};

// One frame of a run, for a loop that someone else drives (the browser's
// animation frames): false once the run is over, when `state.end` says how
// and the car manager's outcome has been brought up to the last frame.
bool runRaceFrame(Engine& engine, const RaceRun& run, RaceRunState& state);

// The main loop: runs frames of the active (or loading) scene until the race
// shows its result, its time limit passes or `run` stops it, then brings the
// car manager's outcome up to the last frame. The time limit counts from the
// call; without a race scene it is half an hour.
RaceRunEnd runUntilResult(Engine& engine, const RaceRun& run);

} // namespace nc::app
