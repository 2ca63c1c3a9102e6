/*
 * Two components that adapt a car's look to the quality level. Both read the level again on every
 * update, so a changed setting takes effect without a restart.
 */
#include "content/cars/CarDetail.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/QualitySettings.h"

namespace nc::content {

namespace {

// Either side of the switching distance, so a car at the boundary does not flicker.
constexpr float HYSTERESIS = 2.0f;

const QualitySettings::Level& currentLevel() {
    return QualitySettings::level(QualitySettings::qualityLevel());
}

} // namespace

void CarDetailLevel::start() {
    // Puts the near meshes in place first, so they match far_ before update() compares distances.
    apply(false);
    update();
}

void CarDetailLevel::update() {
    Camera* cam = Camera::main();
    if (!cam) {
        if (far_) apply(false);
        return;
    }
    float limit = farDistance * currentLevel().detailDistanceScale;
    float d = glm::distance(cam->transform().position(), transform().position());
    // With a scale of 1 the limit is 26: the car turns simple beyond 28 and detailed again below
    // 24, and in between it keeps what it has.
    if (!far_ && d > limit + HYSTERESIS)
        apply(true);
    else if (far_ && d < limit - HYSTERESIS)
        apply(false);
}

void CarDetailLevel::apply(bool far) {
    far_ = far;
    for (const Swap& s : swaps)
        if (s.renderer) s.renderer->mesh = far ? s.far : s.near;
}

bool ContactShadow::wanted() {
    return !currentLevel().shadows;
}

void ContactShadow::start() {
    update();
}

void ContactShadow::update() {
    // Touches the renderer only when its state differs from the wanted one.
    if (blob && blob->enabled() != wanted()) blob->setEnabled(wanted());
}

} // namespace nc::content
