#pragma once

#include "vehicles/BaseCarController.h"

namespace nc {

class Game;
class NavMeshAgent;
class Transform;

// An opponent: steers its navigation agent through the map's three
// destination points and shows its race position above the car.
class EnemyCarController : public BaseCarController {
public:
    static constexpr float SWITCH_DISTANCE = 30.0f;

    Game* game = nullptr;
    int currentWaypoint = 0; // reserved
    int currentID = 0;       // reserved
    NavMeshAgent* agent = nullptr;
    int destinationIndex = 1;

    explicit EnemyCarController(CarData* carData);

    void setAgent(NavMeshAgent* navAgent) { agent = navAgent; }
    void startCar();
    void fixedUpdate() override;
    void update() override {}
    bool isPlayer() override { return false; }
    void setOrder(int order);

    // Destination point `point` of the map (0..2), or null when the map lacks it.
    Transform* destination(int point) const;
};

} // namespace nc
