#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace nc {

class Navigation;

// A cylinder that agents steer around. It follows its object every frame,
// so it may move (a car driven by physics); its velocity is taken from the
// movement so that agents anticipate it. It is ignored while its object is
// far from the navigation mesh.
class NavMeshObstacle : public Component {
public:
    NavMeshObstacle() = default;
    ~NavMeshObstacle() override;

    float radius() const { return radius_; }
    void setRadius(float metres);
    float height() const { return height_; }
    void setHeight(float metres);

    // Velocity (m/s) measured over the last frame.
    Vec3 velocity() const { return velocity_; }
    // Standing on (near) the navigation mesh, where agents see it.
    bool isOnNavMesh() const { return crowdIndex_ >= 0; }

    void onEnable() override;
    void onDisable() override;

private:
    friend class Navigation;

    float radius_ = 0.5f;
    float height_ = 2.0f;

    // Kept by Navigation.
    Navigation* nav_ = nullptr;
    int crowdIndex_ = -1;
    bool tracked_ = false;
    Vec3 lastPosition_{0.0f};
    Vec3 frameStart_{0.0f};
    Vec3 velocity_{0.0f};
};

} // namespace nc
