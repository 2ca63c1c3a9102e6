#include "vehicles/EnemyCarController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/render/TextMesh.h"
#include "race/Game.h"
#include "track/Map.h"
#include "vehicles/CarData.h"

#include <string>

namespace nc {

namespace {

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

void EnemyCarController::startCar() {
    Transform* first = destination(0);
    if (!agent || !first) {
        Log::error("Opponent cannot start: no navigation agent or no destination point 0");
        return;
    }
    agent->setDestination(first->position());
}

void EnemyCarController::fixedUpdate() {
    if (!agent || !carData) return;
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
