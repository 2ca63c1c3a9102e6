#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace nc {

class Game;

// A trigger volume at one end of a sub path. When the player's car leaves it,
// the car manager moves the player's progress onto the sub path or back to
// the main path.
class PathChangingController : public Component {
public:
    int subPathID = 1;     // index of the sub path in the map's pathList
    int inWaypointID = 0;  // main-path waypoint the player returns to through this trigger
    int outWaypointID = 0; // main-path waypoint where the sub path rejoins the main path
    Game* game = nullptr;
    Vec3 direction{0.0f};

    void start() override;
    void onTriggerExit(Collider& other) override;
};

} // namespace nc
