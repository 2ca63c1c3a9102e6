#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace nc {

// A view into the scene. The enabled camera flagged main is the race camera;
// other enabled cameras (a close-up) draw on top in depth order.
class Camera : public Component {
public:
    float fieldOfView = 60.0f; // vertical, degrees
    float nearClip = 0.3f;
    float farClip = 2500.0f;
    float depth = 0.0f; // higher draws later
    Color clearColor{0.3f, 0.45f, 0.7f, 1.0f};
    bool isMain = false;

    // The first enabled camera flagged main in the active scene, or null.
    static Camera* main();

    Mat4 viewMatrix() const;
    Mat4 projectionMatrix(float aspect) const;
};

} // namespace nc
