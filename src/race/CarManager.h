#pragma once

#include "race/CarInfo.h"
#include "race/RaceOutcome.h"

#include <memory>
#include <string>
#include <vector>

namespace nc {

class EnemyCarController;
class Game;
class GameObject;
class NavMeshAgent;
class Path;
class PathChangingController;
class PlayerCarController;

// The roster of a race: spawns the player's car and the opponents, starts
// them after the countdown and puts the player back on the road.
class BaseCarManager {
public:
    Game* game = nullptr;
    std::vector<GameObject*> carList;
    std::vector<std::unique_ptr<CarInfo>> carInfo;
    std::vector<std::unique_ptr<CarDistance>> carDistance;
    PlayerCarController* playerCarController = nullptr;
    std::vector<EnemyCarController*> enemyCarController;
    bool isBrake = false;
    static GameObject* playerscar;

    explicit BaseCarManager(Game* game) : game(game) {}
    virtual ~BaseCarManager() = default;

    static std::string getCarPrefab(int car);
    // Opponent speed and acceleration for a level, opponent id and the
    // player's selected car (quick race).
    static void enemyDifficulty(int level, int id, int selectedCar, float& speed, float& acceleration);

    void initCar();
    void initEnemyDifficulty(NavMeshAgent* agent, int id);
    void initCarInfo();
    void startCar();
    void setTarget();
    Transform* getCameraPathTarget() const;
    void respawnPlayerCar();
    // The sub path the player is on, or null on the main path.
    const Path* playerSubPath() const;
};

// Adds the per-frame race logic: progress, end rules, positions, standings.
class CarManager : public BaseCarManager {
public:
    // Kept: fixed names of the roster's loop counters, which the standings
    // sort and getOrder() share.
    int i = 0, j = 0, k = 0;
    CarDistance tempDistance{0};

    explicit CarManager(Game* game);

    void update();
    int getOrder(int id);
    void changePath(bool isSameDirection, PathChangingController* trigger);
    void checkGameOverCondition();
    int calculateReward(int star) const;
    // Reward table lookups, shared with the level panels.
    static int calculateReward(int map, int mode, int star);
    // A quick race's prize for first, second and third place (0 otherwise),
    // the figures the quick-race panels show.
    static int quickRaceReward(int place);
    static int requiredCheckpoints(int level);

    bool isDecided() const { return decided_; }
    // The race's outcome: its decision is taken by update() on the frame the
    // race is decided; recordOutcome() brings the rest up to the moment.
    const RaceOutcome& outcome() const { return outcome_; }
    void recordOutcome();

private:
    void decideCareer(int position, bool enoughCheckpoints);
    void recordDecision();
    bool decided_ = false;
    int decisionPlace_ = 0;     // the place the end rules judged, once they have
    float startRemaining_ = -1; // the player's remaining distance on the first racing frame
    RaceOutcome outcome_;
};

} // namespace nc
