#include "race/RaceRecords.h"

#include "data/RecordProfile.h"
#include "engine/core/GameObject.h"
#include "engine/prefs/PreferenceStore.h"
#include "race/CarManager.h"
#include "race/Game.h"
#include "race/GameData.h"
#include "vehicles/PlayerCarController.h"

#include <algorithm>

namespace nc {

void RaceRecords::start() {
    if (!game) game = gameObject()->getComponent<Game>();
}

void RaceRecords::update() {
    if (!game || !game->carManager || result_.decided) return;
    CarManager& cars = *game->carManager;
    if (cars.carInfo.empty()) return;
    Game::GAME_STATE state = Game::GameState();
    const CarInfo& player = *cars.carInfo[0];
    if (state == Game::RUNNING || state == Game::WIN || state == Game::LOSE) {
        // The car manager first measures the cars on the race clock's first
        // tick; before that the player's remaining distance is still 0.
        if (!running_ && game->DeltaTime() > 0) {
            running_ = true;
            startRemaining_ = player.RemainingDistance();
        }
        if (running_) laps_.observe(player.NumberRaces(), game->DeltaTime());
    }
    if (running_ && (cars.isDecided() || state == Game::WIN || state == Game::LOSE)) decide();
}

void RaceRecords::decideNow() {
    if (!game || !game->carManager || result_.decided || !running_) return;
    CarManager& cars = *game->carManager;
    if (cars.carInfo.empty()) return;
    // This frame's progress counts too: the end rules run before this
    // component's own update.
    laps_.observe(cars.carInfo[0]->NumberRaces(), game->DeltaTime());
    decide();
}

void RaceRecords::decide() {
    CarManager& cars = *game->carManager;
    result_.decided = true;
    result_.finished = laps_.finished();
    // A finished race uses the moment of the last crossing, which can be earlier than the clock at
    // the decision.
    result_.raceTime = laps_.finished() ? laps_.finishTime() : game->DeltaTime();
    result_.bestLap = laps_.bestLap();
    // With 8000 at the start and 3000 left the result is 5000; a car that ended further back than
    // it began gets 0.
    result_.distance = std::max(0.0f, startRemaining_ - cars.carInfo[0]->RemainingDistance());
    result_.checkpoints = cars.playerCarController ? cars.playerCarController->numberCheckPoint : 0;

    RecordProfile records;
    const int map = GameData::selectedMap;
    // Lap races are filed by their number of laps and timed races by their duration. An unfinished
    // lap race offers no race time, yet its best lap is still offered below.
    switch (GameData::selectedMode) {
    case GameData::NORMAL:
        if (result_.finished)
            result_.newRaceRecord = records.offerRaceTime(map, GameData::numberRaces, result_.raceTime);
        break;
    case GameData::TIME_TRIAL:
        result_.newRaceRecord = records.offerDistance(map, GameData::duration, result_.distance);
        break;
    case GameData::CHECK_POINT:
        result_.newRaceRecord = records.offerCheckpoints(map, GameData::duration, result_.checkpoints);
        break;
    }
    result_.newLapRecord = records.offerLap(map, GameData::selectedMode, result_.bestLap);
    // The race controller may already have flushed for a loss; a record
    // must not wait for the next screen.
    if (result_.isNewRecord()) PreferenceStore::instance().flush();
}

} // namespace nc
