#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace nc {

class Game;
class Path;
class Transform;

// The race camera: flies the camera path during the countdown looking at
// the first opponent, then chases the player's car.
class CameraController : public Component {
public:
    Game* game = nullptr;
    Path* path = nullptr;
    float speed = 1;
    int currentWaypoint = 0;
    Vec3 velocity{0.0f};
    Transform* target = nullptr;
    float distance = 5;
    const float rotationDamping = 3;
    float currentRotationAngle = 0;
    float wantedRotationAngle = 0;

    void setTarget(Transform* newTarget);

    void start() override;
    void lateUpdate() override;

    static constexpr float SHAKE_SPEED = 20.0f;
    static constexpr float SHAKE_PER_SPEED = 0.0003f;

private:
    void flyPath();
    void chase();
};

} // namespace nc
