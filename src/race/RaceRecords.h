#pragma once

#include "engine/core/Component.h"
#include "race/LapTimer.h"

namespace nc {

class Game;

// Watches the player's race and, once the end rules have decided it, offers
// its results to the records: the race time of a finished lap race, the
// best lap, and the distance of a time trial or the checkpoints of a
// checkpoint race. Sits beside the race controller and runs after it.
class RaceRecords : public Component {
public:
    struct Result {
        bool decided = false;
        bool finished = false; // a lap race driven to the end
        float raceTime = 0;
        float bestLap = 0;
        float distance = 0;
        int checkpoints = 0;
        bool newRaceRecord = false; // race time, distance or checkpoints
        bool newLapRecord = false;
        bool isNewRecord() const { return newRaceRecord || newLapRecord; }
    };

    Game* game = nullptr;

    const Result& result() const { return result_; }

    void start() override;
    void update() override;
    // Decides now, if the race is under way and not decided yet: the race
    // controller calls this before a result window opens, so the window
    // shows the bests this race set.
    void decideNow();

private:
    void decide();

    LapTimer laps_;
    bool running_ = false;
    float startRemaining_ = 0;
    Result result_;
};

} // namespace nc
