#include "engine/render/Camera.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

#include <glm/gtc/matrix_transform.hpp>

namespace nc {

Camera* Camera::main() {
    if (!Engine::exists()) return nullptr;
    for (Camera* c : Engine::instance().scenes().activeScene()->findComponents<Camera>())
        if (c->isMain && c->isActiveAndEnabled()) return c;
    for (Camera* c : Engine::instance().scenes().persistentScene().findComponents<Camera>())
        if (c->isMain && c->isActiveAndEnabled()) return c;
    return nullptr;
}

Mat4 Camera::viewMatrix() const {
    // Our world is y up with +z forward (left-handed); flip z for OpenGL.
    Mat4 world = glm::translate(Mat4(1.0f), transform().position()) * glm::mat4_cast(transform().rotation());
    Mat4 flipZ = glm::scale(Mat4(1.0f), Vec3(1, 1, -1));
    return flipZ * glm::inverse(world);
}

Mat4 Camera::projectionMatrix(float aspect) const {
    return glm::perspective(fieldOfView * math::DEG2RAD, aspect, nearClip, farClip);
}

} // namespace nc
