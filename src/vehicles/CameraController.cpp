#include "vehicles/CameraController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/RigidBody.h"
#include "race/CarManager.h"
#include "race/Game.h"
#include "track/Path.h"

namespace nc {

void CameraController::setTarget(Transform* newTarget) {
    target = newTarget;
    if (target) transform().setPosition(target->position());
}

void CameraController::start() {
    if (path && path->isValidWaypointIndex(currentWaypoint))
        transform().setPosition(path->position(currentWaypoint));
}

void CameraController::lateUpdate() {
    if (Game::GameState() == Game::START)
        flyPath();
    else
        chase();
}

void CameraController::flyPath() {
    if (!path) return;
    Vec3 pos = transform().position();
    if (path->isReachWaypoint(pos, currentWaypoint)) {
        currentWaypoint = path->getNextWaypoint(currentWaypoint);
        return;
    }
    if (!path->isValidWaypointIndex(currentWaypoint)) return;
    velocity = math::normalizeSafe(path->position(currentWaypoint) - pos) * speed * Time::deltaTime();
    transform().setPosition(pos + velocity);
    Transform* lookTarget = game && game->carManager ? game->carManager->getCameraPathTarget() : nullptr;
    if (lookTarget) transform().lookAt(lookTarget->position());
}

void CameraController::chase() {
    if (!target) return;
    wantedRotationAngle = target->eulerAngles().y;
    currentRotationAngle = transform().eulerAngles().y;
    currentRotationAngle =
        math::lerpAngle(currentRotationAngle, wantedRotationAngle, rotationDamping * Time::deltaTime());
    Vec3 behind = math::angleAxis(currentRotationAngle, Vec3(0, 1, 0)) * Vec3(0, 0, 1);
    Vec3 targetPos = target->position();
    Vec3 pos = targetPos - behind * distance;
    pos.y = targetPos.y + 1;
    transform().setPosition(pos);
    transform().lookAt(targetPos);
    if (Time::timeScale() == 1.0f) {
        RigidBody* body = target->gameObject()->getComponent<RigidBody>();
        float carSpeed = body ? math::magnitude(body->velocity()) : 0.0f;
        if (carSpeed > SHAKE_SPEED)
            transform().setPosition(transform().position() +
                                    Random::insideUnitSphere() * (SHAKE_PER_SPEED * carSpeed));
    }
}

} // namespace nc
