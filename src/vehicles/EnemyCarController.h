#pragma once

#include "vehicles/BaseCarController.h"
#include "vehicles/CornerSpeedPlan.h"

namespace nc {

class Game;
class NavMeshAgent;
class Transform;

// An opponent: steers its navigation agent through the map's three
// destination points and shows its race position above the car.
//
// It drives like a car, not on rails: its table speed is its top speed,
// reached on the straights; before a bend it brakes to the speed its tyres
// hold there and it speeds up out of the bend with its own acceleration.
class EnemyCarController : public BaseCarController {
public:
    static constexpr float SWITCH_DISTANCE = 30.0f;
    // Metres the opponents' line through a bend may stray from the main
    // path's waypoints: none, they keep to the middle of the road and take
    // each bend as the road draws it.
    static constexpr float ROAD_ROOM = 0.0f;

    Game* game = nullptr;
    int currentWaypoint = 0; // reserved
    int currentID = 0;       // reserved
    NavMeshAgent* agent = nullptr;
    int destinationIndex = 1;
    // The table speed, taken from the agent when the race starts.
    float topSpeed = 0;
    float grip = 0;

    explicit EnemyCarController(CarData* carData);

    void setAgent(NavMeshAgent* navAgent) { agent = navAgent; }
    void startCar();
    void fixedUpdate() override;
    void update() override {}
    bool isPlayer() override { return false; }
    void setOrder(int order);

    // Destination point `point` of the map (0..2), or null when the map lacks it.
    Transform* destination(int point) const;

    // The sideways grip (m/s²) of the opponents' tyres at a career level (-1
    // for a quick race): in the range of the player's cars, a little more on
    // the later levels.
    static float corneringGrip(int level);
    const CornerSpeedPlan& speedPlan() const { return plan_; }

private:
    void planCorners();

    CornerSpeedPlan plan_;
    int planHint_ = -1;
};

} // namespace nc
