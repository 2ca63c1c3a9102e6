/*
 * Moves an object along a path in straight lines, facing the way it moves. start places it on its
 * current waypoint, and an update either steps towards that waypoint or, once within its reach
 * radius, picks the next one and leaves the moving to the following update.
 */
#include "track/WaypointAgent.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "track/Path.h"

namespace nc {

void WaypointAgent::start() {
    const std::string quoted = "\"" + gameObject()->name() + "\"";
    if (path && path->isValidWaypointIndex(currentWaypoint)) {
        transform().setPosition(path->position(currentWaypoint));
    } else if (!path) {
        Log::debug("The WaypointAgent of " + quoted + " doesn't have any Path.\n" +
                   "Create an object with a Path component in the scene and add waypoints to it,\n" +
                   "then assign that Path to the path field of this WaypointAgent.");
    } else {
        Log::debug(
            "The Path in WaypointAgent of " + quoted +
            " don't have any Waypoint. You can add more waypoints by select Path, and edit components of "
            "that Path");
    }
}

void WaypointAgent::update() {
    if (!path || (!isLooping && currentWaypoint == destinationWaypoint)) return;
    Vec3 pos = transform().position();
    if (path->isReachWaypoint(pos, currentWaypoint)) {
        currentWaypoint = (currentWaypoint + 1) % path->count();
        return;
    }
    if (!path->isValidWaypointIndex(currentWaypoint)) return;
    // This is the step for one frame, not a rate: speed 5 over 0.02 seconds moves 0.1.
    velocity = math::normalizeSafe(path->position(currentWaypoint) - pos) * speed * Time::deltaTime();
    transform().setPosition(pos + velocity);
    // A zero step has no direction to face, so the rotation stays.
    if (glm::dot(velocity, velocity) > 0) transform().setRotation(math::lookRotation(velocity));
}

} // namespace nc
