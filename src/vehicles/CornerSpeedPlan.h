#pragma once

#include "engine/core/Math.h"

#include <vector>

namespace nc {

// How fast a car may go at each point of a lap so that its tyres hold it
// through every bend: a smooth line laid inside the road over the lap's
// waypoints, the highest speed on each stretch of that line for a sideways
// grip, and braking at a steady rate before each bend. Built once per race;
// a look-up costs a few distance tests.
class CornerSpeedPlan {
public:
    struct Settings {
        float grip = 30.0f;    // m/s² sideways
        float braking = 30.0f; // m/s² of deceleration before a bend
        float roadRoom = 5.0f; // metres the line may stray from the waypoints to either side
    };
    // No speed limit anywhere.
    static constexpr float UNLIMITED = 1e4f;
    // Metres between points of the line.
    static constexpr float STEP = 8.0f;

    CornerSpeedPlan() = default;
    // `lap` is a closed loop: after the last waypoint comes the first again.
    CornerSpeedPlan(const std::vector<Vec3>& lap, const Settings& settings);

    bool empty() const { return points_.empty(); }
    int size() const { return static_cast<int>(points_.size()); }
    const Vec3& point(int i) const { return points_[i]; }
    // Radius (m) of the line's bend at point i; UNLIMITED on a straight.
    float radius(int i) const { return radius_[i]; }
    // The speed at point i with braking for the bends after it.
    float limit(int i) const { return limit_[i]; }

    // The speed allowed at a position near the line. `hint` is the point the
    // last look found; passing it back keeps the look-up short.
    float allowedSpeed(const Vec3& position, int& hint) const;
    // The point of the line nearest to a position, searching near `hint` first.
    int nearest(const Vec3& position, int hint) const;

private:
    Settings settings_;
    std::vector<Vec3> points_;
    std::vector<float> radius_;
    std::vector<float> limit_;
};

} // namespace nc
