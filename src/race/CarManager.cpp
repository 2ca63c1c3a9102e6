/*
 * Spawns the cars of a race, keeps their standings and decides how the race ends. The constructor
 * fills carList, then builds carInfo and carDistance from it. In carList, carInfo and
 * enemyCarController the index is the car id, 0 being the player, while carDistance is kept in
 * standings order and is searched through getOrder(). CarManager::update() refreshes progress,
 * tests the end rules, hands out places and only then sorts, so places used before the sort rest
 * on the previous frame's order.
 */
#include "race/CarManager.h"
#include "race/Layers.h"

#include "data/ProfileManager.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/render/Camera.h"
#include "hud/MenuRenderer.h"
#include "race/CarRoster.h"
#include "race/CareerLevels.h"
#include "race/Game.h"
#include "race/GameData.h"
#include "track/Map.h"
#include "track/Path.h"
#include "track/PathChangingController.h"
#include "vehicles/CameraController.h"
#include "vehicles/CarData.h"
#include "vehicles/EnemyCarController.h"
#include "vehicles/PlayerCarController.h"

#include <algorithm>

namespace nc {

GameObject* BaseCarManager::playerscar = nullptr;

namespace {

// Opponent models are drawn from 0..9 without repeats; an eleventh opponent would get
// ID_Pool::EMPTY as its model.
constexpr int MODEL_POOL_SIZE = 10;

// Opponent speed base B and acceleration bound A for career levels 0..35.
struct Difficulty {
    int base;
    int accelerationBound;
};
constexpr Difficulty CAREER_DIFFICULTY[36] = {
    {72, 65},  {72, 65},   {77, 65},   {77, 65},   {82, 70},   {82, 70},   {87, 70},   {87, 70},   {92, 75},
    {92, 75},  {97, 75},   {97, 75},   {102, 80},  {102, 80},  {107, 80},  {107, 80},  {112, 85},  {112, 85},
    {117, 85}, {117, 85},  {122, 90},  {122, 90},  {127, 90},  {127, 90},  {132, 95},  {132, 95},  {137, 95},
    {137, 95}, {142, 100}, {142, 100}, {147, 100}, {147, 100}, {152, 105}, {152, 105}, {157, 105}, {162, 105},
};

} // namespace

std::string BaseCarManager::getCarPrefab(int car) {
    switch (car) {
    case GameData::ASTON_MARTIN_DB9:
        return "Prefabs/Cars/Aston_Martin_DB9";
    case GameData::AUDI_R8:
        return "Prefabs/Cars/Audi_R8";
    case GameData::BENTLEY_V8:
        return "Prefabs/Cars/Bentley_V8";
    case GameData::FERRARI_458_ITALIA:
        return "Prefabs/Cars/Ferrari_458";
    case GameData::LAMBORHINI_LP560:
        return "Prefabs/Cars/Lamborghini_LP560";
    case GameData::LAMBORGHINI_VENENO:
        return "Prefabs/Cars/Lamborghini_Veneno";
    case GameData::MARUSSIA_B2:
        return "Prefabs/Cars/Marussia_B2";
    case GameData::MASERATI_GRAN_TURISMO:
        return "Prefabs/Cars/Maserati_GranTurismo";
    case GameData::MERCEDES_BENZ_SLS:
        return "Prefabs/Cars/Mercedes_Benz_SLS";
    case GameData::PORSCHE_911:
        return "Prefabs/Cars/Porsche_911";
    case GameData::OTO:
        return "Prefabs/Cars/OTO";
    default:
        return "Prefabs/Cars/Bentley_V8";
    }
}

// Each higher id is 7 slower before the random part, so opponent 1 tends to be the fastest. At
// level 0, opponent 2 with r = 10 gets 72 - 14 - 10 = 48.
void BaseCarManager::enemyDifficulty(int level, int id, int selectedCar, float& speed, float& acceleration) {
    int base, bound;
    if (level >= 0 && level <= 35) {
        base = CAREER_DIFFICULTY[level].base;
        bound = CAREER_DIFFICULTY[level].accelerationBound;
    } else {
        // Outside the career levels the pace follows the player's car: car 4 gives 62 + 40 = 102,
        // while car 0 or one above 9 gives 62.
        base = selectedCar >= 1 && selectedCar <= 9 ? 62 + 10 * selectedCar : 62;
        bound = 105;
    }
    int r = Random::race().range(1, 20);
    speed = static_cast<float>(base - 7 * id - r);
    acceleration = static_cast<float>(Random::race().range(5, bound));
}

void BaseCarManager::initEnemyDifficulty(NavMeshAgent* agent, int id) {
    float speed, acceleration;
    enemyDifficulty(GameData::level, id, ProfileManager::userProfile->SelectedCar(), speed, acceleration);
    roster::setAgentSpeed(agent, speed, acceleration);
}

void BaseCarManager::initCar() {
    ProfileManager::userProfile->calculateCarUnlocked();
    Map* map = game->map;
    int n = GameData::numberEnemies;
    // Slot 0 is the player's and 1..n are the opponents'. A car that cannot be made leaves its
    // slot null, which is why later code tests the slots.
    carList.assign(n + 1, nullptr);
    Resources& resources = Engine::instance().resources();
    // A missing spawn point is logged, and the car is then placed at the origin without rotation
    // instead of ending the set-up.
    auto spawn = [&](int index) -> Transform* {
        if (!map || index < 0 || index >= static_cast<int>(map->spawnPointsList.size())) {
            Log::error("Race scene has no spawn point " + std::to_string(index));
            return nullptr;
        }
        return map->spawnPointsList[index];
    };

    // The player's car: the front place with the first-place boost, always
    // facing as spawn point 0 does.
    int selected = ProfileManager::userProfile->SelectedCar();
    Transform* at = spawn(GameData::isFirstRacer ? 5 : 0);
    Transform* facing = spawn(0);
    GameObject* player = resources.instantiate(getCarPrefab(selected), at ? at->position() : Vec3(0.0f),
                                               facing ? facing->rotation() : Quat(1, 0, 0, 0));
    carList[0] = player;
    if (player) {
        player->setName("Player");
        playerscar = player;
        player->setLayer(Layers::PLAYER);
        CarData* data = player->getComponent<CarData>();
        if (data) {
            data->initCar(true);
            playerCarController = dynamic_cast<PlayerCarController*>(data->carController.get());
        }
        int mapName = GameData::selectedMap;
        roster::configurePlayerBody(player, mapName == GameData::TOKYO || mapName == GameData::HANOI ||
                                                mapName == GameData::CHINA);
    }

    enemyCarController.assign(n + 1, nullptr);
    ID_Pool pool(MODEL_POOL_SIZE);
    for (int id = 1; id <= n; ++id) {
        int s = id - 1;
        int model = pool.allocateID();
        // With the player on point 5 the opponents move down by one, so five of them fill points
        // 0..4. The heading still comes from the point numbered id.
        Transform* place = spawn(GameData::isFirstRacer ? s : id);
        Transform* turn = spawn(id);
        GameObject* car = resources.instantiate(getCarPrefab(model), place ? place->position() : Vec3(0.0f),
                                                turn ? turn->rotation() : Quat(1, 0, 0, 0));
        carList[id] = car;
        if (!car) continue;
        car->setName("Enemy_" + std::to_string(id));
        car->setLayer(Layers::ENEMY);
        CarData* data = car->getComponent<CarData>();
        if (data) data->initCar(false);
        bool raised = model == GameData::PORSCHE_911 || model == GameData::MASERATI_GRAN_TURISMO;
        NavMeshAgent* agent = roster::makeOpponentAgent(car, raised ? 0.6f : 0.0f);
        initEnemyDifficulty(agent, id);
        if (data) {
            // Stays null when the car carries another kind of controller; startCar() and update()
            // skip such slots.
            enemyCarController[id] = dynamic_cast<EnemyCarController*>(data->carController.get());
            if (enemyCarController[id]) enemyCarController[id]->setAgent(agent);
        }
    }
}

// Needs initCar() to have run, since carList sets the size. A car that is missing still gets its
// entries, with a null transform, so that index and id stay equal.
void BaseCarManager::initCarInfo() {
    carInfo.clear();
    carDistance.clear();
    for (int k = 0; k < static_cast<int>(carList.size()); ++k) {
        Transform* t = carList[k] ? &carList[k]->transform() : nullptr;
        carInfo.push_back(std::make_unique<CarInfo>(game, t, k));
        carDistance.push_back(std::make_unique<CarDistance>(k));
    }
}

void BaseCarManager::startCar() {
    if (playerCarController) playerCarController->UpdateTorque(false);
    isBrake = false;
    for (int id = 1; id < static_cast<int>(carList.size()); ++id)
        if (enemyCarController[id]) enemyCarController[id]->startCar();
}

void BaseCarManager::setTarget() {
    Camera* cam = Camera::main();
    if (!cam || !carList[0]) return;
    if (auto* controller = cam->gameObject()->getComponent<CameraController>())
        controller->setTarget(&carList[0]->transform());
}

// Opponent 1, or null in a race without opponents.
Transform* BaseCarManager::getCameraPathTarget() const {
    return carList.size() > 1 && carList[1] ? &carList[1]->transform() : nullptr;
}

void BaseCarManager::respawnPlayerCar() {
    if (!playerCarController || carInfo.empty() || !carList[0]) return;
    playerCarController->stuckTime = 0;
    playerCarController->isStuck = false;
    Vec3 a = carInfo[0]->getCurrentWaypointPos();
    Vec3 b = carInfo[0]->getNextWaypointPos();
    // On a sub path the record counts that path's waypoints: the car goes
    // back onto the sub path, so that it leaves it through its trigger and
    // its laps go on counting.
    if (const Path* sub = playerSubPath()) {
        // Taken by reference, so a corrected index is also what the next update() goes on from.
        // Outside 1..count-1 it becomes 1, which keeps both next - 1 and next on the path.
        int& next = carInfo[0]->nextWaypoint;
        if (next < 1 || next >= sub->count()) next = 1;
        a = sub->position(next - 1);
        b = sub->position(next);
    }
    Transform& t = carList[0]->transform();
    // Midway between the two waypoints on the ground plane and 2 above the first: a (0, 1, 0) and
    // b (10, 3, 20) give (5, 3, 10).
    t.setPosition(Vec3((a.x + b.x) / 2, a.y + 2, (a.z + b.z) / 2));
    t.setRotation(math::lookRotation(b - a, Vec3(0, 1, 0)));
    roster::stopBody(carList[0]);
}

const Path* BaseCarManager::playerSubPath() const {
    if (!playerCarController || !playerCarController->pathChanger || !game || !game->map) return nullptr;
    const auto& paths = game->map->pathList;
    int sub = playerCarController->pathChanger->subPathID;
    // Path 0 is the main path, so it does not count as a sub path; two waypoints are the least
    // that give a respawned car a direction.
    if (sub < 1 || sub >= static_cast<int>(paths.size()) || paths[sub]->count() < 2) return nullptr;
    return paths[sub];
}

CarManager::CarManager(Game* game) : BaseCarManager(game) {
    initCar();
    initCarInfo();
}

void CarManager::update() {
    // Entries without a car are skipped because CarInfo::update() reads the transform unchecked.
    for (k = 0; k < static_cast<int>(carInfo.size()); ++k)
        if (carInfo[k]->car) carInfo[k]->update();
    // DeltaTime() is the race clock here, the value the end rules compare with the duration, not a
    // frame step. The -1 in startRemaining_ means not taken yet.
    if (startRemaining_ < 0 && !carInfo.empty() && game->DeltaTime() > 0)
        startRemaining_ = carInfo[0]->remainingDistance;
    // Entries sit in standings order, not id order, so each finds its distance through its id.
    for (auto& entry : carDistance)
        entry->distance = carInfo[entry->id]->remainingDistance;
    // Runs before the sort, so the place it judges is the same one the menu renderer receives
    // below. Sorting between the two could make them differ.
    if (!decided_) checkGameOverCondition();
    for (int id = 1; id < static_cast<int>(enemyCarController.size()); ++id)
        if (enemyCarController[id]) enemyCarController[id]->setOrder(getOrder(id));
    if (game->menuRenderer && !carInfo.empty()) {
        game->menuRenderer->setPlayerOrder(getOrder(0));
        game->menuRenderer->setIsWrongWay(carInfo[0]->car ? carInfo[0]->isWrongWay() : false);
    }
    int count = static_cast<int>(carDistance.size());
    // Exchange sort, smallest remaining distance first. It swaps the contents of the entries, not
    // the pointers. Distances 300, 100, 200 for ids 0, 1, 2 end as ids 1, 2, 0, which puts the
    // player third.
    for (i = 0; i < count - 1; ++i) {
        for (j = i + 1; j < count; ++j) {
            if (carDistance[i]->distance > carDistance[j]->distance) {
                tempDistance.id = carDistance[i]->id;
                tempDistance.distance = carDistance[i]->distance;
                carDistance[i]->id = carDistance[j]->id;
                carDistance[i]->distance = carDistance[j]->distance;
                carDistance[j]->id = tempDistance.id;
                carDistance[j]->distance = tempDistance.distance;
            }
        }
    }
    // Taken once the frame's standings are sorted; the place is the one the
    // end rules judged.
    if (!outcome_.decision.made && decisionPlace_ > 0) recordDecision();
}

// Reached once per race, as update() tests d.made first. d.place comes from before the sort,
// whereas the place recordOutcome() stores comes from after it, so the two can differ.
void CarManager::recordDecision() {
    RaceOutcome::Decision& d = outcome_.decision;
    const CarInfo& player = *carInfo[0];
    d.made = true;
    d.place = decisionPlace_;
    d.raceTime = game->DeltaTime();
    float best = 1e30f;
    for (size_t id = 1; id < carInfo.size(); ++id)
        best = std::min(best, carInfo[id]->remainingDistance);
    // Positive when the player leads: a best opponent with 120 left against the player's 100 gives
    // 20.
    d.gap = carInfo.size() > 1 ? best - player.remainingDistance : 0;
    const Path* main = game->map && !game->map->pathList.empty() ? game->map->pathList[0] : nullptr;
    // A lap race has a fixed length. In other modes it is the distance the player covered since
    // the first racing frame, 5000 - 3200 = 1800 for example, and at least 1 so that it stays
    // positive.
    if (GameData::selectedMode == GameData::NORMAL && main)
        d.raceLength = GameData::numberRaces * main->getPathLength();
    else
        d.raceLength = std::max(1.0f, startRemaining_ - player.remainingDistance);
    recordOutcome();
}

// Can be called repeatedly: the standings are rebuilt each time and the decision is left alone.
void CarManager::recordOutcome() {
    RaceOutcome& o = outcome_;
    o.raceTime = game->DeltaTime();
    o.reward = game->Reward();
    o.cars = static_cast<int>(carList.size());
    o.place = carInfo.empty() ? 0 : getOrder(0);
    o.numberRaces = carInfo.empty() ? 0 : carInfo[0]->numberRaces;
    o.checkpoints = playerCarController ? playerCarController->numberCheckPoint : 0;
    o.dollar = playerCarController ? playerCarController->dollar : 0;
    o.standings.clear();
    for (const auto& entry : carDistance) {
        const CarInfo& info = *carInfo[entry->id];
        GameObject* car = carList[entry->id];
        o.standings.push_back({entry->id, car ? car->name() : "", info.remainingDistance, info.numberRaces});
    }
}

// Places count from 1, and an unknown id gets the last place. The loop runs on the member k, so a
// caller must not be looping on k itself.
int CarManager::getOrder(int id) {
    for (k = 0; k < static_cast<int>(carDistance.size()); ++k)
        if (carDistance[k]->id == id) return k + 1;
    return static_cast<int>(carDistance.size());
}

void CarManager::changePath(bool isSameDirection, PathChangingController* trigger) {
    if (!playerCarController || carInfo.empty() || !trigger) return;
    // Enters the sub path from its start, heading for waypoint 1.
    if (isSameDirection && !isBrake) {
        playerCarController->pathChanger = trigger;
        carInfo[0]->nextWaypoint = 1;
    } else if (!isSameDirection && isBrake) {
        // Enters from the far end, so the record aims at the sub path's last waypoint.
        playerCarController->pathChanger = trigger;
        const auto& paths = game->map->pathList;
        int sub = trigger->subPathID;
        carInfo[0]->nextWaypoint =
            sub >= 0 && sub < static_cast<int>(paths.size()) ? paths[sub]->count() - 1 : 0;
    } else {
        // Every other combination leaves the sub path. Clearing pathChanger sends
        // CarInfo::update() back to the main path, so nextWaypoint has to become a main path index
        // in the same step.
        playerCarController->pathChanger = nullptr;
        carInfo[0]->nextWaypoint = trigger->inWaypointID;
    }
}

int CarManager::requiredCheckpoints(int level) {
    // The career table holds the checkpoints each checkpoint level needs.
    const CareerLevel& row = CareerLevels::level(level);
    return level >= 0 && level < CareerLevels::COUNT && row.mode == GameData::CHECK_POINT ? row.checkpoints
                                                                                          : 0;
}

// Adds a part for the map and a part for the mode: map 0, mode 0 and 3 stars give 1500 + 200 =
// 1700. A map or mode outside its table adds 0, while a star count outside 1..3 makes the whole
// reward 0.
int CarManager::calculateReward(int map, int mode, int star) {
    if (star < 1 || star > 3) return 0;
    static const int BASE[6][3] = {{500, 1000, 1500}, {200, 500, 1000},  {500, 1000, 1500},
                                   {500, 1000, 2500}, {500, 1000, 2000}, {500, 1000, 2500}};
    static const int BONUS[3][3] = {{50, 100, 200}, {200, 500, 1000}, {20, 200, 500}};
    int base = map >= 0 && map < 6 ? BASE[map][star - 1] : 0;
    int bonus = mode >= 0 && mode < 3 ? BONUS[mode][star - 1] : 0;
    return base + bonus;
}

int CarManager::quickRaceReward(int place) {
    static const int QUICK_REWARD[3] = {800, 700, 600};
    return place >= 1 && place <= 3 ? QUICK_REWARD[place - 1] : 0;
}

int CarManager::calculateReward(int star) const {
    return calculateReward(GameData::selectedMap, GameData::selectedMode, star);
}

void CarManager::checkGameOverCondition() {
    // Only the player's progress ends a lap race. The count must fall below 0, not to 0, because
    // the first pass of waypoint 0 is counted too; the other modes run until the clock reaches the
    // duration.
    bool over = GameData::selectedMode == GameData::NORMAL ? carInfo[0]->numberRaces < 0
                                                           : game->DeltaTime() >= GameData::duration;
    if (!over) return;
    // Cleared first, so that the losing branches leave no reward behind.
    game->setReward(0);
    int checkpoints = playerCarController ? playerCarController->numberCheckPoint : 0;
    int position = getOrder(0);
    decisionPlace_ = position;
    // Level -1 is a quick race: it pays by place alone and takes its checkpoint target from
    // GameData, not from the career table.
    if (GameData::level == -1) {
        if (GameData::selectedMode == GameData::CHECK_POINT && checkpoints < GameData::numberCheckpoints) {
            game->loseGame();
            return;
        }
        if (position < 1 || position > 3) {
            game->loseGame();
            return;
        }
        game->setReward(quickRaceReward(position));
        decided_ = true;
        game->winGame();
        return;
    }
    bool enough = GameData::selectedMode != GameData::CHECK_POINT ||
                  checkpoints >= requiredCheckpoints(GameData::level);
    decideCareer(position, enough);
}

void CarManager::decideCareer(int position, bool enoughCheckpoints) {
    if (!enoughCheckpoints || position < 1 || position > 3) {
        game->loseGame();
        return;
    }
    // First place earns 3 stars, second 2 and third 1.
    int stars = 4 - position;
    game->setReward(calculateReward(stars));
    auto& levels = ProfileManager::userProfile->MapProfile();
    // The profile keeps the stars, not the money; a level beyond the profile's list is not stored.
    if (GameData::level < static_cast<int>(levels.size())) levels[GameData::level].setLastReward(stars);
    // Reward and stars are in place before winGame() runs, and decided_ keeps update() from
    // judging the race again.
    decided_ = true;
    game->winGame();
}

} // namespace nc
