/*
 * Keeps a direction pointing out of the sub path at one of its ends. When the player's car leaves
 * the trigger, its heading is compared with that direction and the car manager is told which way
 * it was going.
 */
#include "track/PathChangingController.h"
#include "race/Layers.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "race/CarManager.h"
#include "race/Game.h"
#include "track/Map.h"
#include "track/Path.h"

namespace nc {

void PathChangingController::start() {
    GameObject* manager = GameObject::find("GameManager");
    game = manager ? manager->getComponent<Game>() : nullptr;
    if (!game || !game->map || subPathID < 0 || subPathID >= static_cast<int>(game->map->pathList.size()))
        return;
    Path* s = game->map->pathList[subPathID];
    int n = s->count();
    if (n < 2) return;
    if (inWaypointID < outWaypointID)
        direction = s->position(0) - s->position(1);
    else
        direction = s->position(n - 1) - s->position(n - 2);
}

void PathChangingController::onTriggerExit(Collider& other) {
    GameObject* root = other.gameObject() ? other.gameObject()->root() : nullptr;
    if (!root || root->layer() != Layers::PLAYER) return;
    // A heading against the outward direction means driving into the sub path; a direction left at
    // zero gives false.
    bool isSameDirection = glm::dot(root->transform().forward(), direction) < 0;
    if (game && game->carManager) game->carManager->changePath(isSameDirection, this);
}

} // namespace nc
