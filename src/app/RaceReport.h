#pragma once

#include "race/RaceOutcome.h"

#include <string>

namespace nc {
class Engine;
}

namespace nc::app {

// The outcome of a race run with the set-up it ran under, printed as one JSON object.
struct RaceReport {
    std::string result = "TIMEOUT"; // WIN, LOSE or TIMEOUT
    int map = 0;
    std::string mode = "NORMAL";
    int level = -1;
    int laps = 0;
    // The car manager's record of the race, as it stood when the run stopped.
    RaceOutcome race;
    int cash = 0;
    int stars = 0;
    // Whether cash and stars above are on disk; false when the last save failed.
    bool saved = true;
    long frames = 0;
    double simSeconds = 0;
    double wallSeconds = 0;

    static RaceReport collect(Engine& engine, long frames, double wallSeconds, bool timedOut);
    std::string toJson() const;
};

} // namespace nc::app
