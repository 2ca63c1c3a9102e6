/*
 * Registers a cylinder obstacle with Navigation while it is enabled and guards its size; tracking
 * and velocity are left to Navigation, a friend that writes the private fields.
 */
#include "engine/nav/NavMeshObstacle.h"

#include "engine/core/Log.h"
#include "engine/nav/Navigation.h"

#include <cmath>

namespace nc {

NavMeshObstacle::~NavMeshObstacle() {
    if (nav_) nav_->removeObstacle(this);
}

void NavMeshObstacle::setRadius(float metres) {
    // NaN, infinity and zero keep the old radius.
    if (std::isfinite(metres) && metres > 0)
        radius_ = metres;
    else
        Log::warning("NavMeshObstacle on \"" + name() + "\": radius " + std::to_string(metres) + " ignored");
}

void NavMeshObstacle::setHeight(float metres) {
    if (std::isfinite(metres) && metres > 0)
        height_ = metres;
    else
        Log::warning("NavMeshObstacle on \"" + name() + "\": height " + std::to_string(metres) + " ignored");
}

void NavMeshObstacle::onEnable() {
    if (Navigation* nav = Navigation::system()) nav->addObstacle(this);
}

void NavMeshObstacle::onDisable() {
    if (nav_) nav_->removeObstacle(this);
    // Cleared so that a disabled obstacle does not keep reporting its last movement.
    velocity_ = Vec3(0.0f);
}

} // namespace nc
