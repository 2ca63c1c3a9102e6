/*
 * Draws the flash as a picture frame of four flat bands whose outer corners are coloured and whose
 * inner corners are clear, so the glow fades toward the middle. The triangles are laid down once
 * in awake(); lateUpdate() then reads the followed car's flash strength, resizes the frame to the
 * camera's current view and writes the new alphas. With no flash, car or camera the renderer is
 * switched off.
 */
#include "vehicles/HitFlash.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "vehicles/CameraController.h"
#include "vehicles/ImpactEffect.h"

#include <algorithm>
#include <cmath>

namespace nc {

namespace {

// Just beyond the near plane, so nothing of the scene comes in front.
constexpr float BEYOND_NEAR = 0.02f;
// A little wider than the view, so no edge of the picture is left bare.
constexpr float OVERSCAN = 1.06f;
const Vec4 WARM{1.0f, 0.62f, 0.3f, 1.0f};

} // namespace

void HitFlash::awake() {
    mesh_ = std::make_shared<Mesh>();
    mesh_->positions.assign(8, Vec3(0.0f));
    mesh_->normals.assign(8, Vec3(0, 0, -1));
    mesh_->colors.assign(8, Vec4(0.0f));
    // Outer corners 0..3 and inner corners 4..7, clockwise from the top left;
    // four bands between them, each drawn from both sides.
    for (uint32_t e = 0; e < 4; ++e) {
        // The modulo closes the ring: at e = 3 the band runs from corners 3 and 7 back to 0 and 4.
        uint32_t o0 = e, o1 = (e + 1) % 4, i0 = 4 + e, i1 = 4 + (e + 1) % 4;
        for (uint32_t i : {o0, o1, i1, o0, i1, i0, o0, i1, o1, o0, i0, i1})
            mesh_->indices.push_back(i);
    }
    auto material = std::make_shared<Material>("HitFlash", Color{1, 1, 1, 1});
    material->unlit = true;
    material->transparent = true;
    renderer_ = gameObject()->addComponent<MeshRenderer>(mesh_, material);
    renderer_->castShadows = false;
    renderer_->setEnabled(false);
}

void HitFlash::lateUpdate() {
    Transform* target = cameraController ? cameraController->target : nullptr;
    ImpactEffect* impact = target ? target->gameObject()->getComponent<ImpactEffect>() : nullptr;
    // Set before the early returns, so shown() stays current even while nothing is drawn.
    shown_ = impact ? impact->flash() : 0.0f;
    if (!renderer_) return;
    if (shown_ <= 0 || !camera) {
        renderer_->setEnabled(false);
        return;
    }
    float d = std::max(camera->nearClip, 0.01f) + BEYOND_NEAR;
    int w = Input::screenWidth(), h = Input::screenHeight();
    float aspect = w > 0 && h > 0 ? static_cast<float>(w) / static_cast<float>(h) : 5.0f / 3.0f;
    // Half the view's height at distance d; the clamp keeps the half angle below 90 degrees, where
    // the tangent blows up. At 60 degrees and d = 0.32 this gives about 0.196.
    float halfH =
        d * std::tan(std::clamp(camera->fieldOfView, 1.0f, 179.0f) * 0.5f * math::DEG2RAD) * OVERSCAN;
    float halfW = halfH * aspect;
    transform().setLocalPosition(Vec3(0, 0, d));
    transform().setLocalRotation(Quat(1, 0, 0, 0));
    const float in = 1.0f - REACH;
    const Vec2 corners[4] = {{-1, 1}, {1, 1}, {1, -1}, {-1, -1}};
    Vec4 edge = WARM;
    edge.a = EDGE_ALPHA * shown_;
    Vec4 clear = WARM;
    // Same colour with no alpha, so only the opacity changes across a band.
    clear.a = 0;
    for (int k = 0; k < 4; ++k) {
        mesh_->positions[k] = Vec3(corners[k].x * halfW, corners[k].y * halfH, 0);
        mesh_->positions[4 + k] = Vec3(corners[k].x * halfW * in, corners[k].y * halfH * in, 0);
        mesh_->colors[k] = edge;
        mesh_->colors[4 + k] = clear;
    }
    mesh_->revision++;
    renderer_->setEnabled(true);
}

} // namespace nc
