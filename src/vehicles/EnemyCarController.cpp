#include "vehicles/EnemyCarController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/render/TextMesh.h"
#include "race/Game.h"
#include "race/GameData.h"
#include "track/Map.h"
#include "track/Path.h"
#include "vehicles/CarData.h"

#include <algorithm>
#include <string>

namespace nc {

namespace {

// Opponents take bends nearly as a player's car does (its tyres hold some 30
// to 33 m/s² sideways): 26 m/s² on the first level rising evenly to 29 m/s²
// on the last, 28 m/s² in a quick race. They brake at two thirds of their
// grip, as a careful player does. Tuned with the career simulator
// (--career-sim) so that the starting car, upgraded, does not hold the last
// levels and buying a better car pays, while the fastest car, fully upgraded,
// still wins every level. Measured on 14 to 30 seeds beside six other smooth
// curves (26 to 28.8 m/s² evenly, 26 to 29 rising faster early, 27 to 29
// evenly and rising faster early, 27.5 to 29, 27.3 to 29 rising slowly at
// first): none left clearly fewer levels whose best opponent ended more than
// a fifth of the race behind (4 to 5.5 % of a career's levels with each), as
// those are the races whose fastest opponent drew a low acceleration, which
// grip cannot make up for. All but the one ending at 28.8 cost that car
// ladder levels on 2 to 4 of 14 to 30 seeds; this one, like that one, came
// second on one level of one seed in 30.
constexpr float FIRST_LEVEL_GRIP = 26.0f;
constexpr float LAST_LEVEL_GRIP = 29.0f;
constexpr float QUICK_RACE_GRIP = 28.0f;
constexpr float BRAKING_SHARE = 2.0f / 3.0f;
constexpr int LAST_LEVEL = 35;

Game* findGame() {
    GameObject* manager = GameObject::find("GameManager");
    return manager ? manager->getComponent<Game>() : nullptr;
}

} // namespace

EnemyCarController::EnemyCarController(CarData* carData) : BaseCarController(carData), game(findGame()) {
    destinationIndex = 1;
}

Transform* EnemyCarController::destination(int point) const {
    if (!game || !game->map) return nullptr;
    const auto& list = game->map->destinationList;
    if (point < 0 || point >= static_cast<int>(list.size())) return nullptr;
    return list[point];
}

float EnemyCarController::corneringGrip(int level) {
    if (level < 0 || level > LAST_LEVEL) return QUICK_RACE_GRIP;
    return FIRST_LEVEL_GRIP + (LAST_LEVEL_GRIP - FIRST_LEVEL_GRIP) * static_cast<float>(level) / LAST_LEVEL;
}

void EnemyCarController::startCar() {
    Transform* first = destination(0);
    if (!agent || !first) {
        Log::error("Opponent cannot start: no navigation agent or no destination point 0");
        return;
    }
    topSpeed = agent->speed();
    grip = corneringGrip(GameData::level);
    agent->setGripAcceleration(grip);
    planCorners();
    agent->setDestination(first->position());
}

void EnemyCarController::planCorners() {
    plan_ = CornerSpeedPlan();
    planHint_ = -1;
    if (!game || !game->map || game->map->pathList.empty() || !game->map->pathList[0]) return;
    const Path& main = *game->map->pathList[0];
    std::vector<Vec3> lap;
    lap.reserve(main.count());
    for (int i = 0; i < main.count(); ++i)
        lap.push_back(main.position(i));
    plan_ = CornerSpeedPlan(lap, {.grip = grip, .braking = grip * BRAKING_SHARE, .roadRoom = ROAD_ROOM});
}

void EnemyCarController::fixedUpdate() {
    if (!agent || !carData) return;
    if (!plan_.empty() && topSpeed > 0)
        agent->setSpeed(std::min(topSpeed, plan_.allowedSpeed(carData->transform().position(), planHint_)));
    // 1, 2, 3 stand for destination points 0, 1, 2; each is left for the next
    // one once the car is within 30 m of it.
    if (destinationIndex < 1 || destinationIndex > 3) return;
    Transform* current = destination(destinationIndex - 1);
    Transform* next = destination(destinationIndex % 3);
    if (!current || !next) return;
    float d = math::distance(carData->transform().position(), current->position());
    if (d < SWITCH_DISTANCE) {
        agent->setDestination(next->position());
        destinationIndex = destinationIndex % 3 + 1;
    }
}

void EnemyCarController::setOrder(int order) {
    if (carData && carData->carInfo) carData->carInfo->text = std::to_string(order);
}

} // namespace nc
