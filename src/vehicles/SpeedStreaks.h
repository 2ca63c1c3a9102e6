#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace nc {

class CameraController;
class MeshRenderer;
struct Mesh;

// Thin bright streaks that the followed car races past: some hang in the air
// beside and above the road, some lie on the asphalt. They stand still in the
// world, so they stream by with the car's own motion, and each is drawn as
// long as the car travels in a short moment, so a still picture at 250 shows
// long bright lines where one at 100 shows short faint ones. Below a town
// speed there are none. Visual only: nothing here touches physics or the
// race's random numbers.
class SpeedStreaks : public Component {
public:
    CameraController* cameraController = nullptr;
    int count = 56;

    // No streaks below this speed (m/s), full strength from FULL_SPEED on.
    static constexpr float SHOW_SPEED = 14.0f;
    static constexpr float FULL_SPEED = 70.0f;
    // A streak is as long as the car travels in this many seconds.
    static constexpr float TRAIL_SECONDS = 0.11f;
    static constexpr float MAX_LENGTH = 14.0f;

    // 0 below SHOW_SPEED, rising smoothly to 1 at FULL_SPEED.
    static float strength(float speed);
    // Length of a streak in metres at a speed.
    static float length(float speed);

    // The speed the streaks were last drawn for (m/s).
    float shownSpeed() const { return speed_; }
    const Mesh* mesh() const { return mesh_.get(); }

    void awake() override;
    void lateUpdate() override;

private:
    struct Streak {
        Vec3 position{0.0f};
        bool onRoad = false;
        bool placed = false;
    };
    float random01();
    // Puts a streak somewhere ahead of the car, from `nearest` to the far edge of the field.
    void place(Streak& s, const Vec3& car, const Vec3& forward, float nearest);
    void rebuild(const Vec3& eye, const Vec3& direction, float speed);

    std::vector<Streak> streaks_;
    std::shared_ptr<Mesh> mesh_;
    MeshRenderer* renderer_ = nullptr;
    Vec3 lastCar_{0.0f};
    bool haveLast_ = false;
    float speed_ = 0;
    uint32_t rng_ = 0x9e3779b9u;
};

} // namespace nc
