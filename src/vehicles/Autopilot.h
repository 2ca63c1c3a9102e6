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
// (activateNitro(true), then the release of the touch).
//
// It follows a racing line laid over the waypoints of the path the player is
// on: a smooth curve through the waypoints, bent toward the inside of bends
// as far as the road allows and drawn to pickups close to it. It plans its
// speed from the line's curvature, brakes before bends it cannot take, uses
// nitro on straights and presses the respawn control when the car is stuck,
// upside down, lost or facing the wrong way for a while.
//
// Add it to any object of the race scene (for example "GameManager"); it
// finds the race controller and the player's car by itself and acts only
// while the race is running.
class Autopilot : public Component {
public:
    // Driving style.
    float lateralGrip = 30.0f;   // m/s² the car is trusted to hold in a bend
    float brakeDecel = 20.0f;    // m/s² expected from the brake
    float brakeMargin = 1.06f;   // brake when faster than this × the planned speed
    float minBrakeSpeed = 22.0f; // never brake below this: the brake turns to reverse at 10 m/s
    float steerGain = 2.2f;      // steering input per radian of heading error
    float roadHalfWidth = 8.0f;  // assumed until the barriers say otherwise
    float lineMargin = 4.0f;     // metres the line keeps from the road's edge
    float nitroMinCharge = 30.0f;
    float nitroStraight = 220.0f; // metres of fast road wanted ahead for nitro
    float nitroRoom = 25.0f;      // or this much more speed allowed than the car has
    float pickupLean = 4.5f;      // how far the line bends to take a pickup
    float respawnAfter = 2.5f;    // seconds of trouble before pressing respawn

    void start() override;
    void update() override;
    void onDisable() override;

    // What it did in the last frame (tests, the headless report).
    float steering() const { return steering_; }
    bool braking() const { return braking_; }
    float targetSpeed() const { return targetSpeed_; }
    int respawns() const { return respawns_; }

    // The highest speed (m/s) on a curve of curvature `curvature` (1/m) with
    // `grip` m/s² of lateral grip.
    static float cornerSpeed(float curvature, float grip);

    // One point of the racing line: the road's centre there, the road's
    // right-hand direction and how far right of the centre the line runs.
    struct LinePoint {
        Vec3 centre{0.0f};
        Vec3 right{1, 0, 0};
        float offset = 0;
        float pinned = 0; // offset a pickup holds the line at
        bool isPinned = false;
        Vec3 point() const { return centre + right * offset; }
    };
    const std::vector<LinePoint>& line() const { return line_; }

private:
    bool bind();
    void release();
    void measureRoad(const Vec3& position, const Vec3& right, const Vec3& forward);
    bool backOff(float speed);
    void buildLine(const Vec3& position, float speed);
    void bendLine();
    void measureBends();
    void steer(const Vec3& position, const Vec3& forward, float speed);
    void controlSpeed(float speed);
    void watchForTrouble(const Vec3& up, float speed);
    bool behindBarrier() const;
    void refreshPickups();

    // The path the player is on and the waypoint it heads for.
    struct Track {
        const Path* path = nullptr;
        const Path* main = nullptr;
        int next = 0;
        int rejoin = -1; // main-path waypoint a sub path leads back to
    };
    Track track() const;

    Game* game_ = nullptr;
    CarData* car_ = nullptr;
    PlayerCarController* controller_ = nullptr;
    float steering_ = 0;
    bool braking_ = false;
    bool nitroPressed_ = false;
    float targetSpeed_ = 0;
    float troubleTime_ = 0;
    float pickupScan_ = 0;
    float wallNudge_ = 0;
    int wallSide_ = 0; // +1 a barrier close on the right (or ahead, nearer the right), -1 on the left
    float pinnedTime_ = 0;
    float backOffTime_ = 0;
    int backOffSide_ = 0;
    int respawns_ = 0;
    std::vector<Vec3> pickups_;
    std::vector<Vec3> waypoints_; // scratch: the waypoints ahead, with two behind
    std::vector<LinePoint> line_;
    std::vector<LinePoint> previous_;
    std::vector<float> curvature_; // per point of the line, from measureBends
    int lineAge_ = 0;              // frames since the line was laid
    Vec3 lineFrom_{0.0f};          // where the car was then
    std::vector<Vec3> points_;     // the line's points as bendLine left them, for steer and controlSpeed
};

} // namespace nc
