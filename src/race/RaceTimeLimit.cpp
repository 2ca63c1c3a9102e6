#include "race/RaceTimeLimit.h"

#include "race/Game.h"
#include "race/GameData.h"
#include "track/Map.h"
#include "track/Path.h"

#include <algorithm>

namespace nc {

namespace {

constexpr double COUNTDOWN = 7.5;
// The win close-up and the freeze under the won window, with room to spare.
constexpr double RESULT = 10.0;
// A car that is slow, scrapes walls and is put back on the road now and then
// still averages this much (m/s).
constexpr double CRAWL_SPEED = 8.0;
constexpr double MARGIN = 120.0;
// Maps are a few kilometres round; this stands in when a scene has no path.
constexpr float FALLBACK_LAP = 4000.0f;

} // namespace

double raceTimeLimit(float lapLength) {
    double race;
    if (GameData::selectedMode == GameData::NORMAL) {
        // Crossing the line at the start uses one count: laps + 1 passes of waypoint 0.
        double laps = std::max(0, GameData::numberRaces) + 1.0;
        race = laps * std::max(lapLength, 1.0f) / CRAWL_SPEED;
    } else {
        race = std::max(0.0f, GameData::duration);
    }
    return COUNTDOWN + race + RESULT + MARGIN;
}

double raceTimeLimit(const Game& game) {
    float lap = FALLBACK_LAP;
    if (game.map && !game.map->pathList.empty() && game.map->pathList[0]->count() > 1)
        lap = game.map->pathList[0]->getPathLength();
    return raceTimeLimit(lap);
}

} // namespace nc
