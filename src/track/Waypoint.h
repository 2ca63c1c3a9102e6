#pragma once

#include "engine/core/Math.h"

namespace nc {

// One point of a path with the radius within which a car has reached it.
struct Waypoint {
    bool useDefault = true; // reach radius is the path's defaultRadius
    float radius = 1.0f;
    Vec3 waypointPos{0.0f};

    // Uses the waypoint's own radius, whatever useDefault says.
    bool isReachWaypoint(const Vec3& currentPos) const { return isReachWaypoint(currentPos, radius); }
    bool isReachWaypoint(const Vec3& currentPos, float r) const {
        return math::distance(currentPos, waypointPos) <= r;
    }
};

} // namespace nc
