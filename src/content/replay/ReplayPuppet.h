#pragma once

#include "engine/core/Math.h"
#include "race/Replay.h"

namespace nc {
class GameObject;
class Transform;
} // namespace nc

namespace nc::content {

// A car that only shows a recorded pose: the model of the race with its own
// paint, wheels that steer and roll, the nitro flame, and no rigid body,
// collider, wheel collider or car controller, so it touches nothing.
struct ReplayPuppet {
    GameObject* root = nullptr;
    Transform* wheels[4] = {}; // front left, front right, rear left, rear right
    GameObject* nitro = nullptr;
    float wheelRadius = 0.35f;
    float spin = 0; // degrees
    Vec3 last{0.0f};
    bool placed = false;

    // `alpha` below 1 draws every part see-through (a ghost).
    static ReplayPuppet create(const Replay::Car& car, const std::string& name, float alpha = 1.0f);
    void pose(const Replay::Pose& p);
};

} // namespace nc::content
