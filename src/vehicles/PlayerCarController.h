#pragma once

#include "vehicles/BaseCarController.h"

#include <optional>

namespace nc {

class Collider;
class Game;
class PathChangingController;
class SoundManager;
struct Collision;

// The player's controller: tilt steering, nitro charge, stuck detection,
// pickups, checkpoints and crashes, and the per-race tallies.
class PlayerCarController : public BaseCarController {
public:
    static float SENTIVITY;
    // Stuck: every velocity component below this for more than STUCK_TIME.
    static constexpr float STUCK_SPEED = 10.0f;
    static constexpr float STUCK_TIME = 2.0f;
    // Below this speed (m/s) the brake makes no squeal.
    static constexpr float SQUEAL_MIN_SPEED = 15.0f;

    Game* game = nullptr;
    PathChangingController* pathChanger = nullptr;
    int dollar = 0;
    int numberCheckPoint = 0;
    bool isNitroUsed = false;
    float stuckTime = 0;
    bool isStuck = false;
    bool isCrash = false;

    explicit PlayerCarController(CarData* carData);

    void fixedUpdate() override;
    void update() override;
    bool isPlayer() override { return true; }

    void UpdateTorque(bool isBrake);
    void processItem(Collider& item);
    void reachCheckPoint(Collider& checkPoint);
    void collisionOther(const Collision& collision);
    // How hard a contact is: the closing speed along its normal, m/s.
    static float impactSpeed(const Collision& collision);
    void changeCarDirection();

    // The steering input after the dead zone.
    static float applyDeadZone(float value);
    // Dead-zone threshold for a steering sensitivity of 0..100.
    static float sentivityFor(float sensitivity);

    // When set, read instead of the tilt or keyboard axis (the autopilot's
    // hand on the wheel); the dead zone still applies.
    std::optional<float> steeringOverride;
    // The raw steering input of this frame, before the dead zone.
    float readSteering() const;

private:
    SoundManager* sounds() const;
    bool wasNitroUsing = false;
};

} // namespace nc
