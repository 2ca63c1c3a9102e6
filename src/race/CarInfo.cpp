/*
 * Measures how far each car still has to drive to the finish, the number the standings are sorted
 * by. CarInfo::update() moves nextWaypoint on when a waypoint is reached, then adds the distance
 * to that waypoint to the path length left. Opponents stay on the main path, pathList[0]; the
 * player's record follows a sub path while its controller has a pathChanger. ID_Pool separately
 * deals out integers without repeats.
 */
#include "race/CarInfo.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "race/CarManager.h"
#include "race/Game.h"
#include "race/GameData.h"
#include "track/Map.h"
#include "track/Path.h"
#include "track/PathChangingController.h"
#include "vehicles/PlayerCarController.h"

#include <algorithm>

namespace nc {

CarInfo::CarInfo(Game* game, Transform* car, int id)
    : game(game), car(car), id(id), numberRaces(GameData::numberRaces) {
    if (game && game->map) pathList = game->map->pathList;
}

void CarInfo::update() {
    if (pathList.empty()) return;
    PlayerCarController* player =
        id == 0 && game && game->carManager ? game->carManager->playerCarController : nullptr;
    if (player && player->pathChanger) {
        pathChanger = player->pathChanger;
        updateOnSubPath();
    } else {
        updateOnMainPath();
    }
}

void CarInfo::updateOnMainPath() {
    Path* main = pathList[0];
    Vec3 pos = car->position();
    if (main->isReachWaypoint(pos, nextWaypoint)) {
        // A record starts out aiming at waypoint 0, so the first pass already costs one: from 2
        // laps it leaves 1, and the third pass gives -1.
        if (nextWaypoint == 0) {
            numberRaces -= 1;
            if (id == 0 && game && game->map) game->map->resetCheckPoint();
        }
        nextWaypoint = main->getNextWaypoint(nextWaypoint);
    }
    remainingDistance =
        math::distance(pos, main->position(nextWaypoint)) + main->getDistance(nextWaypoint, 0, numberRaces);
    if (id == 0)
        direction = main->position(nextWaypoint) - main->position(main->getPreviousWaypoint(nextWaypoint));
}

void CarInfo::updateOnSubPath() {
    Path* main = pathList[0];
    int sub = pathChanger->subPathID;
    if (sub < 0 || sub >= static_cast<int>(pathList.size()) || pathList[sub]->count() == 0) {
        updateOnMainPath();
        return;
    }
    Path* s = pathList[sub];
    Vec3 pos = car->position();
    // An index carried over from the main path may not exist here.
    if (!s->isValidWaypointIndex(nextWaypoint)) nextWaypoint = 0;
    if (s->isReachWaypoint(pos, nextWaypoint)) nextWaypoint = s->getNextWaypoint(nextWaypoint);
    // Three legs: to the next waypoint, on to the sub path's end, then the main path from the exit
    // waypoint with the laps left; 10 + 40 + 500 gives 550.
    remainingDistance = math::distance(pos, s->position(nextWaypoint)) +
                        s->getDistance(nextWaypoint, s->count() - 1, 0) +
                        main->getDistance(pathChanger->outWaypointID, 0, numberRaces);
    direction = s->position(nextWaypoint) - s->position(s->getPreviousWaypoint(nextWaypoint));
}

// Reads nextWaypoint as a main path index, so respawnPlayerCar() replaces both points on a sub
// path.
Vec3 CarInfo::getCurrentWaypointPos() const {
    Path* main = pathList[0];
    return main->position(main->getPreviousWaypoint(nextWaypoint));
}

Vec3 CarInfo::getNextWaypointPos() const {
    return pathList[0]->position(nextWaypoint);
}

bool CarInfo::isWrongWay() const {
    // A negative dot product means the car points more than 90 degrees away from the path.
    Vec3 d = math::normalizeSafe(direction);
    Vec3 f = math::normalizeSafe(car->forward());
    return glm::dot(d, f) < 0;
}

ID_Pool::ID_Pool(int size) {
    for (int i = 0; i < size; ++i)
        idList.push_back(i);
}

int ID_Pool::allocateID() {
    if (idList.empty()) return EMPTY;
    int index = Random::race().range(0, static_cast<int>(idList.size()));
    int id = idList[index];
    idList.erase(idList.begin() + index);
    return id;
}

void ID_Pool::removeID(int id) {
    auto it = std::find(idList.begin(), idList.end(), id);
    if (it != idList.end()) idList.erase(it);
}

void ID_Pool::addID(int id) {
    if (std::find(idList.begin(), idList.end(), id) == idList.end()) idList.push_back(id);
}

} // namespace nc
