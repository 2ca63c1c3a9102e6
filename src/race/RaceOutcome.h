#pragma once

#include <string>
#include <vector>

namespace nc {

// What a race came to, kept by the car manager: the command line's report,
// the career simulator and the benchmarks all read it from there.
struct RaceOutcome {
    // One car's progress: remaining distance to the finish (smaller is
    // further ahead) and laps still to go.
    struct Car {
        int id = 0;
        std::string name;
        float remainingDistance = 0;
        int numberRaces = 0;
    };
    // Taken once, on the frame the race is decided (won, or lost by the end
    // rules); the career simulator's figures come from here.
    struct Decision {
        bool made = false;
        int place = 0;
        float raceTime = 0;
        // Metres the best opponent still had to go minus the player's: positive
        // when the player is ahead.
        float gap = 0;
        // The distance the race was run over: laps times the main path in a
        // normal race, else what the player covered.
        float raceLength = 0;
    };

    Decision decision;
    // The race as it stood when last recorded (the decision, the result or
    // the end of a run that stopped early).
    int place = 0;
    int cars = 0;
    float raceTime = 0;
    int reward = 0;
    int dollar = 0;
    int checkpoints = 0;
    int numberRaces = 0;        // the player's laps still to go
    std::vector<Car> standings; // leader first
};

} // namespace nc
