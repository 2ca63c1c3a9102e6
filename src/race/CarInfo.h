#pragma once

#include "engine/core/Math.h"

#include <vector>

namespace nc {

class Game;
class Path;
class PathChangingController;
class Transform;

// Progress of one car along the main path: the remaining distance to the
// finish, laps included. Smaller is further ahead.
class CarInfo {
public:
    Game* game;
    Transform* car;
    int id;
    int numberRaces;
    Vec3 direction{0.0f};
    float remainingDistance = 0;
    int nextWaypoint = 0;
    std::vector<Path*> pathList;
    PathChangingController* pathChanger = nullptr;

    CarInfo(Game* game, Transform* car, int id);

    int NumberRaces() const { return numberRaces; }
    const Vec3& Direction() const { return direction; }
    float RemainingDistance() const { return remainingDistance; }
    int NextWaypoint() const { return nextWaypoint; }
    void setNextWaypoint(int waypoint) { nextWaypoint = waypoint; }

    // One frame of progress; the player's record follows sub paths.
    void update();
    Vec3 getCurrentWaypointPos() const;
    Vec3 getNextWaypointPos() const;
    bool isWrongWay() const;

private:
    void updateOnMainPath();
    void updateOnSubPath();
};

// One entry of the standings: a car id and a copy of its remaining distance.
class CarDistance {
public:
    int id;
    float distance = 0;

    explicit CarDistance(int id) : id(id) {}
    int ID() const { return id; }
    float Distance() const { return distance; }
};

// Hands out distinct random integers from 0..size-1.
class ID_Pool {
public:
    static constexpr int EMPTY = -1;
    std::vector<int> idList;

    explicit ID_Pool(int size);
    int allocateID();
    void removeID(int id);
    void addID(int id);
};

} // namespace nc
