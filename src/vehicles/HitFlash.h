#pragma once

#include "engine/core/Component.h"

#include <memory>

namespace nc {

class Camera;
class CameraController;
class MeshRenderer;
struct Mesh;

// A warm glow round the edges of the picture for a moment after the
// followed car is knocked (its ImpactEffect), as bright as the knock. Sits on
// a child of the race camera, just beyond its near plane, and covers the
// view at any field of view. It moves nothing: the camera stays where the
// chase puts it.
class HitFlash : public Component {
public:
    CameraController* cameraController = nullptr;
    Camera* camera = nullptr;

    // Alpha of the picture's edge at a full flash.
    static constexpr float EDGE_ALPHA = 0.75f;
    // The share of the picture's half-size the glow reaches in from the edge.
    static constexpr float REACH = 0.45f;

    // The flash shown now, 0..1.
    float shown() const { return shown_; }

    void awake() override;
    void lateUpdate() override;

private:
    std::shared_ptr<Mesh> mesh_;
    MeshRenderer* renderer_ = nullptr;
    float shown_ = 0;
};

} // namespace nc
