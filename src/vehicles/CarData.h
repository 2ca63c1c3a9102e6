#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/RandomGenerator.h"

#include <memory>

namespace nc {

class BaseCarController;
class Camera;
class Game;
class GameObject;
class LightBlastController;
class PlayerCarController;
class RigidBody;
class TextMesh;
class Transform;
class WheelCollider;

// The car component: turns upgrade levels into physics numbers, drives the
// wheel colliders, runs nitro, spins the wheel models and reacts to contacts.
// Only the player's car is a physics car; opponents are moved by an agent.
class CarData : public Component {
public:
    static float ROTATION_SPEED;
    // The opponents' flame flicker only changes the look; tests switch it off to show that.
    static inline bool flameFlickerOn = true;

    WheelCollider* wheelFL = nullptr;
    WheelCollider* wheelFR = nullptr;
    WheelCollider* wheelRL = nullptr;
    WheelCollider* wheelRR = nullptr;
    Transform* wheelFLtrans = nullptr;
    Transform* wheelFRtrans = nullptr;
    Transform* wheelRLtrans = nullptr;
    Transform* wheelRRtrans = nullptr;
    GameObject* nitro = nullptr;
    TextMesh* carInfo = nullptr;
    Vec3 centerOfMass{0.0f};
    LightBlastController* lightBlast = nullptr;
    GameObject* sparkLeft = nullptr;
    GameObject* sparkRight = nullptr;
    Camera* cam = nullptr;
    float lowSteer = 10;
    float highSteer = 3;
    float torque = 0;
    float axis = 0;
    bool isNitroUsing = false;
    float handling = 0.04f;
    float nitroBar = 0;
    float nitroRate = 0;
    float currentSteerAngle = 0;
    float currentSpeed = 0;
    float initialTopSpeed = 0;
    float initialMaxTorque = 0;
    float topSpeed = 0;
    float maxTorque = 0;
    bool isBrake = false;
    bool isRunningBackward = false;
    std::unique_ptr<BaseCarController> carController;
    float nitroTime = 0;
    // An opponent's own flame flicker sequence, taken from the looks' stream
    // when the car is set up, so the camera's shake never moves it.
    RandomGenerator flameDice;
    float speedRate = 0;

    CarData();
    ~CarData() override;

    bool IsNitroUsing() const { return isNitroUsing; }
    float NitroBar() const { return nitroBar; }
    void setNitroBar(float value);
    float NitroRate() const { return nitroRate; }
    float CurrentSpeed() const { return currentSpeed; }

    void initCar(bool isPlayer);
    void initPlayerCarData();
    void controlCar();
    void makeTrail();
    void runningForward();
    void runningBackward();
    void setAxis(float value) { axis = value; }
    void activateNitro(bool value);

    void start() override;
    void fixedUpdate() override;
    void update() override;
    void onTriggerEnter(Collider& other) override;
    void onCollisionEnter(const Collision& collision) override;
    void onCollisionStay(const Collision& collision) override;
    void onCollisionExit(const Collision& collision) override;

    RigidBody* body() const;
    // The controller as the player's, or null for an opponent (or before initCar).
    PlayerCarController* playerController() const;

    // Stat table of the player's cars: bases by car index 0..9.
    struct Stats {
        int topSpeedBase;
        int torqueBase;
        int nitroBase;
        float handlingBase;
    };
    static const Stats& baseStats(int car);
    // The frame time the wheel spin is set from: the given one, or a nominal
    // 1/60 s when it is zero or as long as a loading frame.
    static float spinFrameTime(float frameTime);

private:
    // The race controller, reached through the player's controller.
    Game* raceController() const;
};

} // namespace nc
