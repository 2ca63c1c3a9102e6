/*
 * Turns the player's profile levels into speed, torque, nitro and handling figures, then applies
 * them to the wheel colliders and body while the race runs. initCar must come first: it creates
 * the controller, and until then updates and contacts do nothing beyond cutting the rear motors
 * outside a race. Input reaches the car through axis, isBrake and torque, which controlCar reads
 * to steer, drive, brake or reverse. Nitro works by raising topSpeed and maxTorque, the same
 * limits controlCar uses. Trails, crashes, sparks and pickups apply only to a car with a player
 * controller.
 */
#include "vehicles/CarData.h"
#include "race/Layers.h"

#include "data/ProfileManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/ImageEffects.h"
#include "race/Game.h"
#include "race/GameData.h"
#include "vehicles/EnemyCarController.h"
#include "vehicles/LightBlastController.h"
#include "vehicles/PlayerCarController.h"

#include <string>

namespace nc {

// Shared by all cars and overwritten by each initCar call, so the last car set up decides the
// wheel spin for everyone.
float CarData::ROTATION_SPEED = 1000.0f;

namespace {

constexpr float NITRO_FACTOR = 1.5f;
constexpr float NITRO_FOV = 80.0f;
constexpr float NORMAL_FOV = 60.0f;
constexpr float REVERSE_SPEED = 10.0f;
constexpr float SPEED_CAP_PULL = 0.05f;
// Applied on each stay callback, so it compounds: after 50 callbacks about 47 % of the speed is
// left.
constexpr float SCRAPE_DAMPING = 0.985f;
// The wheel spin is set from the frame the car is made in. A scene load makes
// that frame long (up to the engine's cap), and a third of a second per frame
// would spin the wheels so far that they seem to turn backwards; such a frame
// counts as an ordinary one.
constexpr float NOMINAL_FRAME = 1.0f / 60.0f;
constexpr float LONGEST_SPIN_FRAME = 1.0f / 30.0f;

// One row per car index, in the order of the Stats fields: top speed, torque, nitro and handling
// bases. The nitro base falls as the others rise.
const CarData::Stats STATS[10] = {
    {61, 530, 18, 0.040f}, {63, 550, 17, 0.045f}, {66, 600, 16, 0.050f}, {69, 650, 15, 0.055f},
    {72, 700, 14, 0.060f}, {75, 750, 13, 0.065f}, {78, 800, 12, 0.070f}, {81, 850, 11, 0.075f},
    {84, 900, 10, 0.080f}, {87, 950, 9, 0.085f},
};

bool ignoredForCrash(int layer) {
    return layer == Layers::ROAD || layer == Layers::GROUND;
}

// A missing wheel is skipped, so a car without wheel colliders can pass through the same code.
void setRearMotor(WheelCollider* rl, WheelCollider* rr, float value) {
    if (rl) rl->motorTorque = value;
    if (rr) rr->motorTorque = value;
}

void setRearBrake(WheelCollider* rl, WheelCollider* rr, float value) {
    if (rl) rl->brakeTorque = value;
    if (rr) rr->brakeTorque = value;
}

} // namespace

CarData::CarData() = default;
// Defined here, where BaseCarController is a complete type; the header only forward-declares it,
// and unique_ptr needs the full type to delete it.
CarData::~CarData() = default;

const CarData::Stats& CarData::baseStats(int car) {
    if (car < 0 || car >= 10) return STATS[0];
    return STATS[car];
}

void CarData::setNitroBar(float value) {
    if (value > 100) value = 100;
    if (value < 0) value = 0;
    nitroBar = value;
}

RigidBody* CarData::body() const {
    return gameObject() ? gameObject()->getComponent<RigidBody>() : nullptr;
}

// The downcast relies on isPlayer() returning true only for a PlayerCarController.
PlayerCarController* CarData::playerController() const {
    if (!carController || !carController->isPlayer()) return nullptr;
    return static_cast<PlayerCarController*>(carController.get());
}

// For example 0.02 s is kept, while 0 s and 0.33 s both become 1/60 s, giving a ROTATION_SPEED of
// about 16.7.
float CarData::spinFrameTime(float frameTime) {
    return frameTime > 0 && frameTime <= LONGEST_SPIN_FRAME ? frameTime : NOMINAL_FRAME;
}

void CarData::initCar(bool isPlayer) {
    ROTATION_SPEED = spinFrameTime(Time::deltaTime()) * 1000.0f;
    if (RigidBody* rb = body()) rb->setCenterOfMass(centerOfMass);
    if (isPlayer) {
        carController = std::make_unique<PlayerCarController>(this);
        initPlayerCarData();
    } else {
        carController = std::make_unique<EnemyCarController>(this);
        flameDice = RandomGenerator(Random::visual().next());
        // A random starting point on the ten-second timer keeps the opponents from all changing
        // their flames together.
        nitroTime = static_cast<float>(flameDice.range(0, 9));
    }
    if (GameData::isNitroFull) nitroBar = 100;
    // Must follow initPlayerCarData, which fills the initial values. These working copies are what
    // nitro raises and later restores.
    topSpeed = initialTopSpeed;
    maxTorque = initialMaxTorque;
}

void CarData::initPlayerCarData() {
    ProfileManager::init();
    UserProfile* user = ProfileManager::userProfile;
    int car = user->SelectedCar();
    const auto& profiles = user->CarProfile();
    if (car < 0 || car >= static_cast<int>(profiles.size()) || car >= 10) {
        Log::error("Selected car " + std::to_string(car) + " has no car profile; using car 0");
        car = 0;
    }
    const Stats& s = baseStats(car);
    const nc::CarProfile& p = profiles[car];
    // With car 0 and every upgrade at 3: top speed 61 + 6 = 67, torque 530 + 300 = 830, nitro rate
    // 18 - 3 = 15 and handling 0.040 + 0.003 = 0.043.
    initialTopSpeed = static_cast<float>(s.topSpeedBase + 2 * p.Speed());
    initialMaxTorque = static_cast<float>(s.torqueBase + 100 * p.Acceleration());
    nitroRate = static_cast<float>(s.nitroBase - p.Nitro());
    handling = s.handlingBase + 0.001f * static_cast<float>(p.Handling());
}

void CarData::start() {
    cam = Camera::main();
}

void CarData::fixedUpdate() {
    if (Game::GameState() == Game::RUNNING) {
        if (carController) carController->fixedUpdate();
    } else {
        setRearMotor(wheelRL, wheelRR, 0);
    }
}

void CarData::update() {
    if (Game::GameState() != Game::RUNNING) {
        setRearMotor(wheelRL, wheelRR, 0);
        return;
    }
    if (!carController) return;
    carController->update();
    Transform* models[4] = {wheelFLtrans, wheelFRtrans, wheelRLtrans, wheelRRtrans};
    if (carController->isPlayer()) {
        // The player's wheels turn in proportion to speedRate from controlCar; opponents get the
        // full constant spin, as their controller never calls controlCar.
        float spin = ROTATION_SPEED * speedRate;
        if (isRunningBackward) spin = -spin;
        for (Transform* m : models)
            if (m) m->rotate(Vec3(1, 0, 0), spin);
    } else {
        // Opponents flicker the flame: a fresh decision every ten seconds.
        nitroTime += Time::deltaTime();
        if (flameFlickerOn && nitroTime > 10) {
            nitroTime = 0;
            int roll = flameDice.range(0, 100);
            if (nitro) nitro->setActive(roll >= 30);
        }
        for (Transform* m : models)
            if (m) m->rotate(Vec3(1, 0, 0), ROTATION_SPEED);
    }
}

void CarData::controlCar() {
    RigidBody* rb = body();
    Vec3 velocity = rb ? rb->velocity() : Vec3(0.0f);
    float v = glm::length(velocity);
    speedRate = topSpeed != 0 ? v / topSpeed : 0.0f;
    // Steering narrows with speed: with the default angles it is 10 at rest, 6.5 at half of
    // topSpeed and 3 at topSpeed.
    currentSteerAngle = math::lerp(lowSteer, highSteer, speedRate);
    currentSpeed = v;
    if (wheelFL) wheelFL->steerAngle = currentSteerAngle * axis;
    if (wheelFR) wheelFR->steerAngle = currentSteerAngle * axis;
    if (axis < -0.2f || axis > 0.2f) {
        if (PlayerCarController* player = playerController()) player->changeCarDirection();
    }

    if (isBrake) {
        if (isRunningBackward) {
            // The brake torque was already released when reversing began, so negative motor torque
            // alone drives the car back.
            setRearMotor(wheelRL, wheelRR, -maxTorque);
            return;
        }
        makeTrail();
        if (currentSpeed > REVERSE_SPEED) {
            setRearBrake(wheelRL, wheelRR, 2 * maxTorque);
        } else {
            // This call only switches the mode; the reverse torque starts on the next call that
            // still finds isBrake set.
            isRunningBackward = true;
            setRearBrake(wheelRL, wheelRR, 0);
        }
        return;
    }

    if (Game* game = raceController()) {
        if (game->leftTrail) game->leftTrail->setActive(false);
        if (game->rightTrail) game->rightTrail->setActive(false);
    }
    if (currentSpeed < topSpeed) {
        setRearMotor(wheelRL, wheelRR, torque);
    } else {
        setRearMotor(wheelRL, wheelRR, 0);
        // Soft cap: each step takes away 5 % of the excess speed.
        if (rb) {
            // Keeps the direction and eases only the length: at 80 with a topSpeed of 60, one step
            // gives 80 - 20 * 0.05 = 79. When nitro ends and topSpeed drops, the car therefore
            // slows gradually instead of snapping to the lower limit.
            Vec3 capped = math::normalizeSafe(velocity) * topSpeed;
            rb->setVelocity(velocity + (capped - velocity) * SPEED_CAP_PULL);
        }
    }
}

Game* CarData::raceController() const {
    PlayerCarController* player = playerController();
    return player ? player->game : nullptr;
}

void CarData::makeTrail() {
    Game* game = raceController();
    if (!game) return;
    Vec3 forward = transform().forward();
    auto place = [&](WheelCollider* wheel, GameObject* trail) {
        if (!wheel || !trail) return;
        WheelHit hit;
        wheel->getGroundHit(hit);
        trail->transform().setPosition(hit.point + forward * 2.0f);
        trail->setActive(true);
    };
    place(wheelRL, game->rightTrail);
    place(wheelRR, game->leftTrail);
}

void CarData::runningForward() {
    isBrake = false;
    isRunningBackward = false;
    setRearBrake(wheelRL, wheelRR, 0);
    // Copied at this moment, so a change of maxTorque by nitro reaches the forward drive only at
    // the next runningForward call.
    torque = maxTorque;
}

// Sets only the request; controlCar chooses between braking and reversing from the current speed.
void CarData::runningBackward() {
    isBrake = true;
}

void CarData::activateNitro(bool value) {
    MotionBlurEffect* blur = cam ? cam->gameObject()->getComponent<MotionBlurEffect>() : nullptr;
    if (value) {
        // Below 10 the request is dropped with nothing changed, so a boost already running is not
        // ended here.
        if (nitroBar < 10) return;
        // Computed from the initial value, so repeated calls do not stack the boost.
        topSpeed = NITRO_FACTOR * initialTopSpeed;
        maxTorque = NITRO_FACTOR * initialMaxTorque;
        if (nitro) nitro->setActive(true);
        isNitroUsing = true;
        // Each call covers half the remaining way, so the view widens over repeated calls: 60, 70,
        // 75 and so on toward 80.
        if (cam) cam->fieldOfView = math::lerp(cam->fieldOfView, NITRO_FOV, 0.5f);
        if (blur) blur->setEnabled(true);
        if (PlayerCarController* player = playerController()) player->isNitroUsed = true;
    } else {
        if (cam) cam->fieldOfView = math::lerp(cam->fieldOfView, NORMAL_FOV, 0.5f);
        if (blur) blur->setEnabled(false);
        if (nitro) nitro->setActive(false);
        isNitroUsing = false;
        topSpeed = initialTopSpeed;
        maxTorque = initialMaxTorque;
    }
}

void CarData::onTriggerEnter(Collider& other) {
    PlayerCarController* player = playerController();
    if (!player || !other.gameObject()) return;
    int layer = other.gameObject()->layer();
    if (layer == Layers::ITEM) {
        player->processItem(other);
        if (lightBlast) lightBlast->activate();
    } else if (layer == Layers::CHECKPOINT) {
        player->reachCheckPoint(other);
        if (lightBlast) lightBlast->activate();
    }
}

void CarData::onCollisionEnter(const Collision& collision) {
    PlayerCarController* player = playerController();
    if (!player || !collision.gameObject) return;
    if (!ignoredForCrash(collision.gameObject->layer())) player->collisionOther(collision);
}

void CarData::onCollisionStay(const Collision& collision) {
    if (!playerController() || !collision.gameObject) return;
    if (collision.gameObject->layer() != Layers::BARRIER) return;
    if (RigidBody* rb = body()) rb->setVelocity(rb->velocity() * SCRAPE_DAMPING);
    if (collision.contactCount() > 0) {
        // In the car's own space the sign of x tells which side touches the barrier; exactly 0
        // counts as left.
        Vec3 local = transform().inverseTransformPoint(collision.getContact(0).point);
        GameObject* spark = local.x > 0 ? sparkRight : sparkLeft;
        if (spark) spark->setActive(true);
    }
}

// Leaving any object other than road or ground clears both sparks; if the car still scrapes a
// barrier, the next stay callback lights the right one again.
void CarData::onCollisionExit(const Collision& collision) {
    if (!playerController() || !collision.gameObject) return;
    if (ignoredForCrash(collision.gameObject->layer())) return;
    if (sparkLeft) sparkLeft->setActive(false);
    if (sparkRight) sparkRight->setActive(false);
}

} // namespace nc
