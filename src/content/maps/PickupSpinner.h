#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace nc::maps {

// Turns a pickup's model about the vertical axis and lets it bob gently. It
// sits on the model, not on the trigger, so the trigger stays where it is.
class PickupSpinner : public Component {
public:
    float degreesPerSecond = 140.0f;
    float bobHeight = 0.15f; // metres either side of the rest height
    float bobPerSecond = 0.6f;
    float phase = 0; // seconds; spreads neighbours out of step

    void start() override;
    void update() override;

private:
    Vec3 rest_{0.0f};
    float time_ = 0;
};

} // namespace nc::maps
