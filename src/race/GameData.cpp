/*
 * Holds the race set-up as static values shared by the whole program, and answers lookups whose
 * invalid inputs fall back to the first entry.
 */
#include "race/GameData.h"

namespace nc {

GameData::MAP_NAME GameData::selectedMap = GameData::TOKYO;
GameData::GAME_MODE GameData::selectedMode = GameData::NORMAL;
int GameData::level = -1;
bool GameData::isFirstRacer = false;
bool GameData::isNitroFull = false;
bool GameData::isDoubleReward = false;
int GameData::numberRaces = 10;
float GameData::duration = 120;
int GameData::numberCheckpoints = 4;
int GameData::numberEnemies = 5;

// Maps 1 to 5 keep their number, while 6 or -1 gives 0.
int GameData::getMapID(int map) {
    return map >= 1 && map <= 5 ? map : 0;
}

Color GameData::GetCarColor(int colorId) {
    // Entry 0 is also the fallback, so its place matters; entries 4 and 10 are the same yellow.
    static const Color palette[COLOR_COUNT] = {
        {1, 1, 1, 1},
        {0.318f, 0.318f, 0.318f, 1},
        {0, 0.502f, 0.486f, 1},
        {0.271f, 0.529f, 0, 1},
        {1, 0.973f, 0, 1},
        {1, 0.471f, 0, 1},
        {0.847f, 0.059f, 0.059f, 1},
        {0.361f, 0, 0.302f, 1},
        {0, 0.51f, 0.898f, 1},
        {0, 0, 0, 1},
        {1, 0.973f, 0, 1},
    };
    return colorId >= 1 && colorId < COLOR_COUNT ? palette[colorId] : palette[0];
}

std::string GameData::getCarName(int car) {
    static const char* names[] = {"阿斯顿马丁DB9",   "奥迪R8",         "宾利飞驰V8", "法拉利458",
                                  "兰博基尼LP560",   "兰博基尼Veneno", "玛鲁西亚B2", "玛莎拉蒂GT",
                                  "梅赛德斯奔驰SLS", "保时捷911",      "OTO"};
    // The bound is written by hand and has to follow the length of the list.
    return car >= 1 && car <= 10 ? names[car] : names[0];
}

// Clears only the three item flags; map, mode, level and limits stay.
void GameData::resetItem() {
    isFirstRacer = false;
    isNitroFull = false;
    isDoubleReward = false;
}

// These values repeat the initial ones at the top, so a change has to be made in both places.
void GameData::resetAll() {
    selectedMap = TOKYO;
    selectedMode = NORMAL;
    level = -1;
    resetItem();
    numberRaces = 10;
    duration = 120;
    numberCheckpoints = 4;
    numberEnemies = 5;
}

} // namespace nc
