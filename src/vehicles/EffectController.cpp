/*
 * Copies the x and z of the camera's target to this object each frame of a running race; without a
 * target it stays put.
 */
#include "vehicles/EffectController.h"

#include "engine/core/Transform.h"
#include "race/Game.h"
#include "vehicles/CameraController.h"

namespace nc {

void EffectController::update() {
    if (Game::GameState() != Game::RUNNING || !cameraController || !cameraController->target) return;
    Vec3 at = cameraController->target->position();
    Vec3 own = transform().position();
    transform().setPosition(Vec3(at.x, own.y, at.z));
}

} // namespace nc
