#pragma once

#include "engine/core/Component.h"

namespace nc {

class CameraController;

// A scene effect (weather, dust, falling petals) that travels with the car
// the race camera follows, keeping its own height.
class EffectController : public Component {
public:
    CameraController* cameraController = nullptr;

    void update() override;
};

} // namespace nc
