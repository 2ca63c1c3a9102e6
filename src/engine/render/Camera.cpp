/*
 * Picks the main camera and turns a camera's pose and lens settings into OpenGL matrices. The view
 * matrix takes world points to eye space and the projection takes those to clip space; the
 * viewport lookup chains both. Nothing is cached, so a changed field shows in the next call.
 */
#include "engine/render/Camera.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

namespace nc {

Camera* Camera::main() {
    if (!Engine::exists()) return nullptr;
    SceneManager& scenes = Engine::instance().scenes();
    // Creation order decides between two main cameras of one scene.
    for (Scene* scene : {scenes.activeScene(), &scenes.persistentScene()}) {
        Camera* best = nullptr;
        for (size_t i = 0; i < LiveList<Camera>::count(); ++i) {
            Camera* c = LiveList<Camera>::at(i);
            if (!c->isMain || !c->isActiveAndEnabled() || c->gameObject()->scene() != scene) continue;
            if (!best || c->serial() < best->serial()) best = c;
        }
        if (best) return best;
    }
    return nullptr;
}

Mat4 Camera::viewMatrix() const {
    // Our world is y up with +z forward (left-handed); flip z for OpenGL.
    Mat4 world = glm::translate(Mat4(1.0f), transform().position()) * glm::mat4_cast(transform().rotation());
    Mat4 flipZ = glm::scale(Mat4(1.0f), Vec3(1, 1, -1));
    // The inverse runs first: a point 5 m ahead gets z = 5, then -5 from the flip.
    return flipZ * glm::inverse(world);
}

Mat4 Camera::projectionMatrix(float aspect) const {
    return glm::perspective(fieldOfView * math::DEG2RAD, aspect, nearClip, farClip);
}

Vec3 Camera::worldToViewportPoint(const Vec3& world, float aspect) const {
    Vec4 eye = viewMatrix() * Vec4(world, 1.0f);
    Vec4 clip = projectionMatrix(aspect) * eye;
    // w is negative behind the camera, which mirrors x and y, so check the returned z before using
    // them.
    float w = std::abs(clip.w) > 1e-9f ? clip.w : 1e-9f;
    return Vec3(clip.x / w * 0.5f + 0.5f, clip.y / w * 0.5f + 0.5f, -eye.z);
}

} // namespace nc
