#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/LiveList.h"

namespace nc {

// What a camera does to the image before it draws.
enum class CameraClear {
    Sky,        // the sky gradient of the scene's RenderSettings
    SolidColor, // clearColor
    DepthOnly,  // keeps what earlier cameras drew
};

// A view into the scene. The enabled camera flagged main is the race camera;
// other enabled cameras (a close-up) draw after it in depth order. Each
// camera covers the whole screen.
class Camera : public Component {
public:
    float fieldOfView = 60.0f; // vertical, degrees
    float nearClip = 0.3f;
    float farClip = 2500.0f;
    float depth = 0.0f; // higher draws later
    Color clearColor{0.3f, 0.45f, 0.7f, 1.0f};
    bool isMain = false;
    CameraClear clear = CameraClear::Sky;

    // The first enabled camera flagged main in the active scene, then in the
    // persistent scene, or null.
    static Camera* main();

    // World to OpenGL eye space (x right, y up, looking down -z).
    Mat4 viewMatrix() const;
    Mat4 projectionMatrix(float aspect) const;
    // Viewport coordinates of a world point: x and y 0..1 from the bottom-left
    // corner, z the distance in front of the camera (negative behind it).
    Vec3 worldToViewportPoint(const Vec3& world, float aspect) const;

    uint64_t serial() const { return live_.serial(); }

private:
    LiveList<Camera> live_{this};
};

} // namespace nc
