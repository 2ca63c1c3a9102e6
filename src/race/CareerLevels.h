#pragma once

#include "race/GameData.h"

namespace nc {

// The career ladder: map, mode and limits of each of the 36 levels, and the
// rule that unlocks it. A negative limit leaves that race setting as it was.
struct CareerLevel {
    GameData::MAP_NAME map;
    GameData::GAME_MODE mode;
    int laps;        // numberRaces, or -1
    float duration;  // seconds, or -1
    int checkpoints; // numberCheckpoints, or -1
    int enemies;
    int starsNeeded; // unlocks at this many stars in total; -1: when the previous level has stars
};

class CareerLevels {
public:
    static constexpr int COUNT = 36;
    // The row of a level; levels outside 0..35 get Hanoi, normal, 2 laps, 5 opponents.
    static const CareerLevel& level(int index);
    // Map of a carousel panel number (career or quick race); Hanoi outside the table.
    static GameData::MAP_NAME panelMap(int number);
    // Writes a level's row into the race configuration, as choosing it does.
    static void apply(int index);
    // Writes the quick-race settings for a map and mode.
    static void applyQuickRace(GameData::MAP_NAME map, GameData::GAME_MODE mode);
};

} // namespace nc
