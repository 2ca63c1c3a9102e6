/*
 * Takes a snapshot of how a race stands and writes it as compact JSON. collect reads shared game
 * state and the active scene, so it has to run before that scene is gone; toJson then works from
 * the stored fields alone. collect does not touch saved, which stays true unless the caller
 * changes it before toJson.
 */
#include "app/RaceReport.h"

#include "data/ProfileManager.h"
#include "engine/core/Core.h"
#include "race/CarManager.h"
#include "race/Game.h"
#include "race/GameData.h"

#include <nlohmann/json.hpp>

namespace nc::app {

namespace {
// A mode other than the two named here is reported as NORMAL.
const char* modeName(int mode) {
    switch (mode) {
    case GameData::TIME_TRIAL:
        return "TIME_TRIAL";
    case GameData::CHECK_POINT:
        return "CHECK_POINT";
    default:
        return "NORMAL";
    }
}
} // namespace

RaceReport RaceReport::collect(Engine& engine, long frames, double wallSeconds, bool timedOut) {
    RaceReport r;
    r.frames = frames;
    r.wallSeconds = wallSeconds;
    r.simSeconds = Time::time();
    r.map = GameData::selectedMap;
    r.mode = modeName(GameData::selectedMode);
    r.level = GameData::level;
    r.laps = GameData::numberRaces;
    // A decided race outranks the timeout: with timedOut set, a won race still reports WIN.
    if (Game::GameState() == Game::WIN)
        r.result = "WIN";
    else if (Game::GameState() == Game::LOSE)
        r.result = "LOSE";
    else
        r.result = timedOut ? "TIMEOUT" : "RUNNING";
    if (ProfileManager::userProfile) {
        r.cash = ProfileManager::userProfile->Cash();
        r.stars = ProfileManager::userProfile->Star();
    }
    Scene* scene = engine.scenes().activeScene();
    Game* game = scene ? scene->findComponent<Game>() : nullptr;
    // Without a race in the scene the report is still returned, with race at its defaults.
    if (!game || !game->carManager) return r;
    r.race = game->carManager->outcome();
    return r;
}

// ordered_json keeps the keys in the order they are added here.
std::string RaceReport::toJson() const {
    nlohmann::ordered_json j;
    j["result"] = result;
    j["map"] = map;
    j["mode"] = mode;
    j["level"] = level;
    j["position"] = race.place;
    j["cars"] = race.cars;
    j["laps"] = laps;
    j["numberRaces"] = race.numberRaces;
    j["checkpoints"] = race.checkpoints;
    j["raceTime"] = race.raceTime;
    j["reward"] = race.reward;
    j["dollar"] = race.dollar;
    j["cash"] = cash;
    j["stars"] = stars;
    j["saved"] = saved;
    j["frames"] = frames;
    j["simSeconds"] = simSeconds;
    j["wallSeconds"] = wallSeconds;
    // Created explicitly so that a race without standings gives [] and not a missing key.
    j["standings"] = nlohmann::ordered_json::array();
    for (const auto& s : race.standings)
        j["standings"].push_back({{"id", s.id},
                                  {"name", s.name},
                                  {"remainingDistance", s.remainingDistance},
                                  {"numberRaces", s.numberRaces}});
    return j.dump();
}

} // namespace nc::app
