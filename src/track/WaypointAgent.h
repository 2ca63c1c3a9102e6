#pragma once

#include "engine/core/Math.h"
#include "track/PathfindingAgent.h"

namespace nc {

class Path;

// Moves its object along a path at constant speed, facing where it goes
// (scenery traffic, a boat on the river). The race logic does not read it.
class WaypointAgent : public PathfindingAgent {
public:
    Path* path = nullptr;
    float speed = 1;
    int destinationWaypoint = 0;
    int currentWaypoint = 0;
    bool isLooping = true;
    Vec3 velocity{0.0f};

    void start() override;
    void update() override;
};

} // namespace nc
