/*
 * Fills GameData for the next race, either from a table of career levels or with fixed quick race
 * values. CarManager reads level, numberEnemies and numberRaces while it is being built, so one of
 * the apply functions has to run before that. The level number written here later picks the
 * opponents' difficulty, the reward rules and the profile entry for the stars.
 */
#include "race/CareerLevels.h"

namespace nc {

namespace {

using G = GameData;
constexpr int PREV = -1;

// The row number is the level number, also used for the difficulty table and the player's profile,
// so moving a row changes all of them. After map and mode come laps, duration, checkpoints and
// opponents; -1 in the first three means the mode does not set that value.
const CareerLevel LEVELS[CareerLevels::COUNT] = {
    {G::HANOI, G::NORMAL, 2, -1, -1, 4, 0},
    {G::CHINA, G::NORMAL, 3, -1, -1, 5, PREV},
    {G::TOKYO, G::CHECK_POINT, -1, 90, 3, 3, PREV},
    {G::PARIS, G::TIME_TRIAL, -1, 120, -1, 4, PREV},
    {G::NEWYORK, G::NORMAL, 2, -1, -1, 5, 12},
    {G::NEVADA, G::TIME_TRIAL, -1, 90, -1, 3, 15},
    {G::HANOI, G::NORMAL, 1, -1, -1, 3, 18},
    {G::CHINA, G::CHECK_POINT, -1, 90, 4, 4, 21},
    {G::NEWYORK, G::NORMAL, 2, -1, -1, 1, 24},
    {G::NEVADA, G::TIME_TRIAL, -1, 90, -1, 1, 27},
    {G::NEWYORK, G::TIME_TRIAL, -1, 120, -1, 4, PREV},
    {G::TOKYO, G::CHECK_POINT, -1, 90, 5, 2, PREV},
    {G::HANOI, G::CHECK_POINT, -1, 90, 5, 3, PREV},
    {G::CHINA, G::TIME_TRIAL, -1, 90, -1, 3, PREV},
    {G::PARIS, G::CHECK_POINT, -1, 90, 6, 5, PREV},
    {G::NEWYORK, G::NORMAL, 3, -1, -1, 5, PREV},
    {G::NEVADA, G::CHECK_POINT, -1, 90, 6, 2, PREV},
    {G::PARIS, G::TIME_TRIAL, -1, 90, -1, 4, PREV},
    {G::HANOI, G::NORMAL, 3, -1, -1, 4, PREV},
    {G::CHINA, G::NORMAL, 3, -1, -1, 5, PREV},
    {G::TOKYO, G::CHECK_POINT, -1, 120, 6, 3, PREV},
    {G::PARIS, G::TIME_TRIAL, -1, 120, -1, 4, PREV},
    {G::NEWYORK, G::NORMAL, 2, -1, -1, 5, 66},
    {G::NEVADA, G::TIME_TRIAL, -1, 90, -1, 3, 69},
    {G::HANOI, G::NORMAL, 1, -1, -1, 3, 72},
    {G::CHINA, G::CHECK_POINT, -1, 120, 6, 4, 75},
    {G::NEWYORK, G::NORMAL, 2, -1, -1, 1, 78},
    {G::NEVADA, G::TIME_TRIAL, -1, 90, -1, 1, 81},
    {G::NEWYORK, G::TIME_TRIAL, -1, 120, -1, 4, PREV},
    {G::TOKYO, G::CHECK_POINT, -1, 120, 7, 2, PREV},
    {G::HANOI, G::CHECK_POINT, -1, 120, 7, 3, PREV},
    {G::CHINA, G::TIME_TRIAL, -1, 90, -1, 3, PREV},
    {G::PARIS, G::CHECK_POINT, -1, 150, 8, 5, PREV},
    {G::NEWYORK, G::NORMAL, 3, -1, -1, 5, PREV},
    {G::NEVADA, G::CHECK_POINT, -1, 150, 9, 2, PREV},
    {G::PARIS, G::TIME_TRIAL, -1, 90, -1, 4, PREV},
};

// Stands in for any index outside the table, so level() can always return a valid reference.
const CareerLevel OUTSIDE = {G::HANOI, G::NORMAL, 2, -1, -1, 5, PREV};

// Repeats the map column of the first 18 rows, so a map changed there must be changed here too.
const G::MAP_NAME PANEL_MAPS[18] = {G::HANOI, G::CHINA, G::TOKYO,   G::PARIS,   G::NEWYORK, G::NEVADA,
                                    G::HANOI, G::CHINA, G::NEWYORK, G::NEVADA,  G::NEWYORK, G::TOKYO,
                                    G::HANOI, G::CHINA, G::PARIS,   G::NEWYORK, G::NEVADA,  G::PARIS};

} // namespace

const CareerLevel& CareerLevels::level(int index) {
    return index >= 0 && index < COUNT ? LEVELS[index] : OUTSIDE;
}

GameData::MAP_NAME CareerLevels::panelMap(int number) {
    // Levels 18..35 use the same maps as 0..17: number 20 gives entry 2, TOKYO.
    if (number >= 0 && number < 36) return PANEL_MAPS[number % 18];
    return G::HANOI;
}

void CareerLevels::apply(int index) {
    const CareerLevel& row = level(index);
    GameData::selectedMap = row.map;
    GameData::selectedMode = row.mode;
    GameData::level = index;
    // A negative value leaves the GameData field as the last race had it. Level 2 sets a duration
    // of 90 and 3 checkpoints but keeps the old lap count, which still enters the remaining
    // distances.
    if (row.laps >= 0) GameData::numberRaces = row.laps;
    if (row.duration >= 0) GameData::duration = row.duration;
    if (row.checkpoints >= 0) GameData::numberCheckpoints = row.checkpoints;
    GameData::numberEnemies = row.enemies;
}

void CareerLevels::applyQuickRace(GameData::MAP_NAME map, GameData::GAME_MODE mode) {
    GameData::selectedMap = map;
    GameData::selectedMode = mode;
    // Tells CarManager to use the quick race rewards and to base the opponents' speed on the
    // selected car.
    GameData::level = -1;
    GameData::numberRaces = 2;
    GameData::numberEnemies = 5;
    GameData::numberCheckpoints = 4;
    GameData::duration = 120;
}

} // namespace nc
