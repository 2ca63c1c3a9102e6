#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace nc {

class Game;
class Path;
class Transform;

// The race camera: flies the camera path during the countdown looking at
// the first opponent, then chases the player's car. The chase never sits
// inside scenery: a static collider between the car and the camera's place
// brings the camera in front of it, and the camera eases back out once the
// way is clear.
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
    // How far behind the car the camera is now: `distance`, or less while
    // scenery stands in the way.
    float currentDistance = 5;

    // Makes `newTarget` the followed car and moves the camera onto it, facing
    // its way, so the chase starts behind the car.
    void setTarget(Transform* newTarget);

    void start() override;
    void lateUpdate() override;

    // The shake only changes the look; tests switch it off to show that.
    static inline bool shakeOn = true;
    static constexpr float SHAKE_SPEED = 20.0f;
    static constexpr float SHAKE_PER_SPEED = 0.0003f;
    // The camera's height above the car, and the height its line to the car is tested at.
    static constexpr float HEIGHT = 1.0f;
    // Room kept between the camera and the scenery in front of it.
    static constexpr float CLEARANCE = 0.25f;
    // Nearest the camera comes to the car, however close the scenery.
    static constexpr float MIN_DISTANCE = 0.5f;
    // The share of the way back out covered per second once the view is clear.
    static constexpr float RETURN_RATE = 4.0f;

private:
    // How far from `from` along `direction` (unit) the view is clear of
    // static colliders, up to `maxDistance`: moving bodies (the cars) do not
    // block it.
    static float clearDistance(const Vec3& from, const Vec3& direction, float maxDistance);
    void flyPath();
    void chase();
    // The distance the camera may stand behind `pivot` along `back`.
    float unblockedDistance(const Vec3& pivot, const Vec3& back) const;
};

} // namespace nc
