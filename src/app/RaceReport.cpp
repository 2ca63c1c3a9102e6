/*
 * Copies the state of a race run into a plain struct and turns that struct into JSON. The set-up
 * and the result come from static game state, cash and stars from the user profile, and the rest
 * from the active scene's Game and its CarManager. Where the profile, the game or the car manager
 * is missing, the fields it would fill keep their header defaults.
 */
#include "app/RaceReport.h"

#include "data/ProfileManager.h"
#include "engine/core/Core.h"
#include "race/CarManager.h"
#include "race/Game.h"
#include "race/GameData.h"
#include "vehicles/PlayerCarController.h"

#include <nlohmann/json.hpp>

namespace nc::app {

namespace {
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
    // A decided race outranks the time-out flag, so a run that timed out after a win still reports
    // WIN. RUNNING means the run ended undecided without a time-out.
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
    Game* game = engine.scenes().activeScene()->findComponent<Game>();
    // With no race in the scene, position and cars stay 0 and standings stays empty.
    if (!game || !game->carManager) return r;
    CarManager& cm = *game->carManager;
    r.raceTime = game->DeltaTime();
    r.reward = game->Reward();
    r.cars = static_cast<int>(cm.carList.size());
    r.position = cm.carInfo.empty() ? 0 : cm.getOrder(0);
    if (!cm.carInfo.empty()) r.numberRaces = cm.carInfo[0]->numberRaces;
    if (cm.playerCarController) {
        r.checkpoints = cm.playerCarController->numberCheckPoint;
        r.dollar = cm.playerCarController->dollar;
    }
    // Standings keep the order of carDistance. Each id indexes both carInfo and carList, so those
    // two lists must stay parallel.
    for (const auto& entry : cm.carDistance) {
        const CarInfo& info = *cm.carInfo[entry->id];
        GameObject* car = cm.carList[entry->id];
        r.standings.push_back({entry->id, car ? car->name() : "", info.remainingDistance, info.numberRaces});
    }
    return r;
}

std::string RaceReport::toJson() const {
    // The ordered type prints the keys in the order they are set below.
    nlohmann::ordered_json j;
    j["result"] = result;
    j["map"] = map;
    j["mode"] = mode;
    j["level"] = level;
    j["position"] = position;
    j["cars"] = cars;
    j["laps"] = laps;
    j["numberRaces"] = numberRaces;
    j["checkpoints"] = checkpoints;
    j["raceTime"] = raceTime;
    j["reward"] = reward;
    j["dollar"] = dollar;
    j["cash"] = cash;
    j["stars"] = stars;
    j["saved"] = saved;
    j["frames"] = frames;
    j["simSeconds"] = simSeconds;
    j["wallSeconds"] = wallSeconds;
    // Created before the loop so that a run without cars prints an empty array instead of leaving
    // the key out.
    j["standings"] = nlohmann::ordered_json::array();
    for (const auto& s : standings)
        j["standings"].push_back({{"id", s.id},
                                  {"name", s.name},
                                  {"remainingDistance", s.remainingDistance},
                                  {"numberRaces", s.numberRaces}});
    return j.dump();
}

} // namespace nc::app
