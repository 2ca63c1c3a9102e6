#pragma once

#include "engine/core/Math.h"

#include <string>

namespace nc {

// The race configuration written by the menus and read by the race scene,
// with the shared enumerations and three small lookup tables.
class GameData {
public:
    // Plain ints underneath: a value outside the names (from a damaged save
    // or a test of the fallbacks) is an int like any other, not undefined.
    enum MAP_NAME : int { TOKYO = 0, HANOI, NEWYORK, NEVADA, CHINA, PARIS };
    enum CAR_NAME : int {
        ASTON_MARTIN_DB9 = 0,
        AUDI_R8,
        BENTLEY_V8,
        FERRARI_458_ITALIA,
        LAMBORHINI_LP560,
        LAMBORGHINI_VENENO,
        MARUSSIA_B2,
        MASERATI_GRAN_TURISMO,
        MERCEDES_BENZ_SLS,
        PORSCHE_911,
        OTO
    };
    enum GAME_MODE : int { NORMAL = 0, TIME_TRIAL, CHECK_POINT };

    static constexpr int MAP_COUNT = 6;
    static constexpr int CAR_COUNT = 11;
    // Paint colour IDs 0..COLOR_COUNT-1 (the race palette of GetCarColor).
    static constexpr int COLOR_COUNT = 11;

    static MAP_NAME selectedMap;
    static GAME_MODE selectedMode;
    static int level;
    static bool isFirstRacer;
    static bool isNitroFull;
    static bool isDoubleReward;
    static int numberRaces;
    static float duration;
    static int numberCheckpoints;
    static int numberEnemies;

    // Scene number of a map: "SLevel_" + this. 0 for TOKYO and any invalid value.
    static int getMapID(int map);
    // The race scenes' names: "SLevel_" + the scene number (kept: the menus,
    // the command line and the content check all open races by this name).
    inline static const std::string RACE_SCENE_PREFIX = "SLevel_";
    static std::string raceSceneName(int sceneNumber) {
        return RACE_SCENE_PREFIX + std::to_string(sceneNumber);
    }
    // The race scene of a map.
    static std::string raceSceneOf(int map) { return raceSceneName(getMapID(map)); }
    // Race paint palette; white for 0 and any value outside the palette.
    static Color GetCarColor(int colorId);
    // Display name of a car; the DB9's for 0 and any other value.
    static std::string getCarName(int car);
    static void resetItem();
    // Back to the values the program starts with.
    static void resetAll();
};

} // namespace nc
