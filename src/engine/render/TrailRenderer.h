#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/LiveList.h"
#include "engine/render/Mesh.h"

#include <memory>
#include <vector>

namespace nc {

class Material;

// A flat ribbon left behind on the ground where the object moves (skid
// marks). Points are recorded in world space in late update while the
// component is enabled; each fades out over `time` seconds of game time.
// Enabling it again (the object shown at a new place) starts a fresh trail.
class TrailRenderer : public Component {
public:
    float width = 0.35f;             // metres across
    float time = 4.0f;               // seconds a point stays
    float minVertexDistance = 0.25f; // metres moved before a new point is added
    int maxPoints = 200;
    Color color{0.05f, 0.05f, 0.05f, 0.75f};
    float lift = 0.03f; // raised above the recorded point so it does not fight the road

    struct Point {
        Vec3 position{0.0f};
        double time = 0;
    };

    // Forgets every point.
    void clear();
    const std::vector<Point>& points() const { return points_; }

    // The ribbon as a mesh in world space (built on demand, for the renderer).
    const Mesh& mesh();

    void onEnable() override { clear(); }
    void lateUpdate() override;

    uint64_t serial() const { return live_.serial(); }

private:
    std::vector<Point> points_;
    Mesh mesh_;
    double builtAt_ = -1;
    bool dirty_ = true;
    LiveList<TrailRenderer> live_{this};
};

} // namespace nc
