#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <vector>

namespace nc {

class CarData;
class Game;
class Path;
class PlayerCarController;

// Drives the player's car with the controls a player has: the steering input
// (through PlayerCarController::steeringOverride, so the dead zone and the
// direction assist apply as to a tilt), the brake (UpdateTorque(true), then
// runningForward on release, as the HUD's brake zone does) and the nitro
// (activateNitro(true), then the release). It follows the waypoints of the
// path the player is on, brakes before bends it cannot take at its speed,
// uses nitro on straights and leans toward pickups near its line. It presses
// the respawn control when the car is stuck, upside down, off the road or
// facing the wrong way for a while.
//
// Add it to any object of the race scene (for example "GameManager"); it
// finds the race controller and the player's car by itself and acts only
// while the race is running.
class Autopilot : public Component {
public:
    // Driving style.
    float lateralGrip = 26.0f;   // m/s² the car is trusted to hold in a bend
    float brakeDecel = 16.0f;    // m/s² expected from the brake
    float brakeMargin = 1.08f;   // brake when faster than this × the safe speed
    float minBrakeSpeed = 22.0f; // never brake below this: the brake turns to reverse at 10 m/s
    float steerGain = 2.2f;      // steering input per radian of heading error
    float nitroMinCharge = 30.0f;
    float nitroStraight = 220.0f; // metres of near-straight road wanted ahead for nitro
    float pickupReach = 70.0f;    // metres ahead within which pickups pull the line
    float respawnAfter = 2.5f;    // seconds of trouble before pressing respawn

    void start() override;
    void update() override;
    void onDisable() override;

    // What it did in the last frame (tests, the headless report).
    float steering() const { return steering_; }
    bool braking() const { return braking_; }
    float targetSpeed() const { return targetSpeed_; }
    int respawns() const { return respawns_; }

    // The highest speed (m/s) at which a bend of turn `angleRadians` spread
    // over `length` metres can be taken with `grip` m/s² of lateral grip.
    static float cornerSpeed(float angleRadians, float length, float grip);

private:
    bool bind();
    void release();
    void steer(const Vec3& position, const Vec3& forward, float speed);
    void controlSpeed(const Vec3& position, float speed);
    void watchForTrouble(const Vec3& position, const Vec3& up, float speed);
    void refreshPickups();

    // The path the player is on and the waypoint it heads for.
    struct Track {
        const Path* path = nullptr;
        const Path* main = nullptr;
        int next = 0;
        int rejoin = -1; // main-path waypoint a sub path leads back to
    };
    Track track() const;
    // The point `distance` metres along the track ahead of `position`.
    Vec3 pointAhead(const Track& t, const Vec3& position, float distance, Vec3* direction = nullptr) const;

    Game* game_ = nullptr;
    CarData* car_ = nullptr;
    PlayerCarController* controller_ = nullptr;
    float steering_ = 0;
    bool braking_ = false;
    bool nitroPressed_ = false;
    float targetSpeed_ = 0;
    float troubleTime_ = 0;
    float pickupScan_ = 0;
    int respawns_ = 0;
    std::vector<Vec3> pickups_;
};

} // namespace nc
