#include "vehicles/PlayerCarController.h"

#include "data/ProfileManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/WheelCollider.h"
#include "race/CarManager.h"
#include "race/Game.h"
#include "race/GameData.h"
#include "vehicles/CarData.h"
#include "vehicles/SoundManager.h"

#include <cmath>

namespace nc {

float PlayerCarController::SENTIVITY = 0.5f;

namespace {

Game* findGame() {
    GameObject* manager = GameObject::find("GameManager");
    return manager ? manager->getComponent<Game>() : nullptr;
}

// Quaternion lerp: takes the shorter way round, then normalises.
Quat nlerp(const Quat& a, const Quat& b, float t) {
    // q and -q describe the same rotation, so flipping b on a negative dot product changes the
    // path and not the end.
    Quat target = glm::dot(a, b) < 0 ? -b : b;
    Quat q = a * (1 - t) + target * t;
    return glm::normalize(q);
}

} // namespace

PlayerCarController::PlayerCarController(CarData* carData) : BaseCarController(carData) {
    dollar = 0;
    numberCheckPoint = 0;
    game = findGame();
    ProfileManager::init();
    SENTIVITY = sentivityFor(ProfileManager::setttings->Sensitivity());
}

// Higher sensitivity narrows the dead zone: 0 gives a threshold of 0.5, 40 gives 0.3 and 100 gives
// 0.
float PlayerCarController::sentivityFor(float sensitivity) {
    return 0.5f - sensitivity * 0.5f / 100.0f;
}

// Input past the threshold passes unscaled, so with a threshold of 0.3 the steering jumps from 0
// straight to 0.3.
float PlayerCarController::applyDeadZone(float value) {
    return value >= SENTIVITY || value <= -SENTIVITY ? value : 0.0f;
}

float PlayerCarController::readSteering() const {
    if (steeringOverride) return *steeringOverride;
    // The keyboard or stick axis and the device tilt both steer; the stronger wins.
    float keys = Input::getAxis("Horizontal");
    float tilt = Input::hasAccelerometer() ? Input::acceleration().x : 0.0f;
    return std::fabs(tilt) > std::fabs(keys) ? tilt : keys;
}

void PlayerCarController::update() {
    float dt = Time::deltaTime();
    carData->setAxis(applyDeadZone(readSteering()));

    carData->setNitroBar(carData->NitroBar() + dt);
    // The whoosh as the nitro fires, once per burst.
    if (carData->IsNitroUsing() && !wasNitroUsing) {
        if (SoundManager* s = sounds()) s->playNitro();
    }
    if (carData->IsNitroUsing()) {
        carData->setNitroBar(carData->NitroBar() - dt * carData->NitroRate());
        if (carData->NitroBar() <= 0) carData->activateNitro(false);
    }
    wasNitroUsing = carData->IsNitroUsing();

    if (carData->CurrentSpeed() * 3 >= 300 && ProfileManager::achievementProfile)
        ProfileManager::achievementProfile->setIsReachTopSpeed(true);

    RigidBody* body = carData->body();
    Vec3 v = body ? body->velocity() : Vec3(0.0f);
    if (std::fabs(v.x) < STUCK_SPEED && std::fabs(v.y) < STUCK_SPEED && std::fabs(v.z) < STUCK_SPEED) {
        stuckTime += dt;
        if (stuckTime > STUCK_TIME) isStuck = true;
    } else {
        stuckTime = 0;
        isStuck = false;
    }
}

void PlayerCarController::fixedUpdate() {
    // The front wheel models turn with their colliders' steer angle.
    auto follow = [](Transform* model, WheelCollider* wheel) {
        if (!model || !wheel) return;
        Vec3 e = model->localEulerAngles();
        // Keeping x and z preserves the rolling added by CarData::update(); only the heading is
        // replaced.
        model->setLocalEulerAngles(Vec3(e.x, wheel->steerAngle - e.z, e.z));
    };
    follow(carData->wheelFLtrans, carData->wheelFL);
    follow(carData->wheelFRtrans, carData->wheelFR);
    carData->controlCar();
}

SoundManager* PlayerCarController::sounds() const {
    return game ? game->soundManager : nullptr;
}

void PlayerCarController::UpdateTorque(bool isBrake) {
    if (isBrake) {
        // Tyres only squeal when there is speed to scrub off.
        if (carData->CurrentSpeed() >= SQUEAL_MIN_SPEED)
            if (SoundManager* s = sounds()) s->playBrake();
        carData->runningBackward();
    } else {
        carData->runningForward();
    }
}

// An unknown name returns before destroy(), so such an object stays in the scene. setNitroBar()
// caps the gain: 95 plus 10 ends at 100.
void PlayerCarController::processItem(Collider& item) {
    GameObject* object = item.gameObject();
    if (!object) return;
    const std::string& name = object->name();
    if (name == "BlueNitro") {
        if (SoundManager* s = sounds()) s->playItem();
        carData->setNitroBar(carData->NitroBar() + 10);
    } else if (name == "RedNitro") {
        if (SoundManager* s = sounds()) s->playItem();
        carData->setNitroBar(carData->NitroBar() + 30);
    } else if (name == "Dollar") {
        if (SoundManager* s = sounds()) s->playItem();
        // The double-reward boost pays at the end of a won race; a dollar
        // taken with it counts half.
        dollar += GameData::isDoubleReward ? 50 : 100;
    } else {
        return;
    }
    GameObject::destroy(object);
}

void PlayerCarController::reachCheckPoint(Collider& checkPoint) {
    if (SoundManager* s = sounds()) s->playItem();
    if (GameObject* object = checkPoint.gameObject()) object->setActive(false);
    numberCheckPoint += 1;
}

float PlayerCarController::impactSpeed(const Collision& collision) {
    // The closing speed along the contact normal; a glancing touch is soft.
    if (collision.contactCount() > 0) {
        const Vec3& n = collision.getContact(0).normal;
        if (glm::length(n) > 1e-6f) return std::fabs(glm::dot(collision.relativeVelocity, glm::normalize(n)));
    }
    return glm::length(collision.relativeVelocity);
}

void PlayerCarController::collisionOther(const Collision& collision) {
    if (ProfileManager::setttings && ProfileManager::setttings->IsVibrate()) Input::vibrate();
    isCrash = true;
    if (SoundManager* s = sounds()) s->playContact(impactSpeed(collision));
}

// Turns the car toward the track direction, whichever way the player steers. Each call covers the
// handling share of the remaining turn: at 0.045, about half is left after 15 calls.
void PlayerCarController::changeCarDirection() {
    if (!game || !game->carManager || game->carManager->carInfo.empty()) return;
    const Vec3& d = game->carManager->carInfo[0]->Direction();
    // Before the first progress update there is no track direction yet.
    if (glm::length(d) < 1e-6f) return;
    Transform& t = carData->transform();
    Quat r = t.rotation();
    Quat look = math::lookRotation(d, Vec3(0, 1, 0));
    // Moving the transform turns the body too: the physics world takes the
    // new pose at the start of its next step and keeps the velocity.
    t.setRotation(nlerp(r, look, carData->handling));
}

} // namespace nc
