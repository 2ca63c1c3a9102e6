/*
 * Spins the model by elapsed frame time and sets its height from a sine around the position
 * captured in start(), so the bobbing never builds up drift.
 */
#include "content/maps/PickupSpinner.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"

#include <cmath>

namespace nc::maps {

void PickupSpinner::start() {
    rest_ = transform().localPosition();
    time_ = phase;
}

void PickupSpinner::update() {
    const float dt = Time::deltaTime();
    time_ += dt;
    transform().rotate(Vec3(0, 1, 0), degreesPerSecond * dt);
    float bob = std::sin(time_ * bobPerSecond * 2 * math::PI) * bobHeight;
    transform().setLocalPosition(rest_ + Vec3(0, bob, 0));
}

} // namespace nc::maps
