#include "vehicles/CameraController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Camera.h"
#include "race/CarManager.h"
#include "race/Game.h"
#include "track/Path.h"

#include <algorithm>
#include <cmath>

namespace nc {

namespace {

constexpr Vec3 UP{0, 1, 0};
// Past a moving body's surface before the ray goes on.
constexpr float STEP_PAST = 0.02f;
constexpr int MAX_BODIES_PASSED = 6;
// The near plane's corners are tested a little wide of where they are.
constexpr float NEAR_SLACK = 1.25f;
// Close enough to `distance` to be there.
constexpr float SETTLED = 0.005f;

} // namespace

void CameraController::setTarget(Transform* newTarget) {
    target = newTarget;
    if (!target) return;
    transform().setPosition(target->position());
    // The flight may end looking back at the grid; from that yaw the chase
    // would swing round the car at full distance, through the roadside.
    transform().setRotation(math::angleAxis(target->eulerAngles().y, UP));
    currentDistance = distance;
}

void CameraController::start() {
    currentDistance = distance;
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

float CameraController::clearDistance(const Vec3& from, const Vec3& direction, float maxDistance) {
    PhysicsWorld* world = Physics::find();
    if (!world || !(maxDistance > 0)) return maxDistance;
    float travelled = 0;
    Vec3 origin = from;
    for (int passed = 0; passed <= MAX_BODIES_PASSED; ++passed) {
        RaycastHit hit;
        if (!world->raycast(origin, direction, maxDistance - travelled, hit)) return maxDistance;
        if (!hit.rigidbody) return std::min(travelled + hit.distance, maxDistance);
        // A car, the followed one included: look past it.
        travelled += hit.distance + STEP_PAST;
        if (travelled >= maxDistance) return maxDistance;
        origin = from + direction * travelled;
    }
    return maxDistance;
}

float CameraController::unblockedDistance(const Vec3& pivot, const Vec3& back) const {
    float reach = distance + CLEARANCE;
    float clear = clearDistance(pivot, back, reach);
    // The near plane's corners too, so no edge of the picture dips into a wall beside the line.
    if (const Camera* cam = gameObject()->getComponent<Camera>()) {
        int w = Input::screenWidth(), h = Input::screenHeight();
        float aspect = w > 0 && h > 0 ? static_cast<float>(w) / static_cast<float>(h) : 16.0f / 9.0f;
        float halfH = cam->nearClip * std::tan(cam->fieldOfView * 0.5f * math::DEG2RAD) * NEAR_SLACK;
        float halfW = halfH * aspect;
        Vec3 right = glm::normalize(glm::cross(UP, back));
        for (float sx : {-1.0f, 1.0f})
            for (float sy : {-1.0f, 1.0f}) {
                Vec3 corner = pivot + right * (sx * halfW) + UP * (sy * halfH);
                clear = std::min(clear, clearDistance(corner, back, reach));
            }
    }
    return std::max(clear - CLEARANCE, MIN_DISTANCE);
}

void CameraController::chase() {
    if (!target) return;
    wantedRotationAngle = target->eulerAngles().y;
    currentRotationAngle = transform().eulerAngles().y;
    currentRotationAngle =
        math::lerpAngle(currentRotationAngle, wantedRotationAngle, rotationDamping * Time::deltaTime());
    Vec3 behind = math::angleAxis(currentRotationAngle, UP) * Vec3(0, 0, 1);
    Vec3 targetPos = target->position();
    Vec3 pivot(targetPos.x, targetPos.y + HEIGHT, targetPos.z);

    // In front of any scenery at once; back out smoothly once it is clear.
    float allowed = std::min(distance, unblockedDistance(pivot, -behind));
    if (allowed < currentDistance || !(currentDistance > 0)) {
        currentDistance = allowed;
    } else {
        currentDistance += (allowed - currentDistance) * std::min(1.0f, RETURN_RATE * Time::deltaTime());
        if (allowed - currentDistance < SETTLED) currentDistance = allowed;
    }

    Vec3 pos = pivot - behind * currentDistance;
    transform().setPosition(pos);
    transform().lookAt(targetPos);
    if (shakeOn && Time::timeScale() == 1.0f) {
        RigidBody* body = target->gameObject()->getComponent<RigidBody>();
        float carSpeed = body ? math::magnitude(body->velocity()) : 0.0f;
        if (carSpeed > SHAKE_SPEED)
            transform().setPosition(transform().position() +
                                    Random::visual().insideUnitSphere() * (SHAKE_PER_SPEED * carSpeed));
    }
}

} // namespace nc
