#pragma once

#include "content/cars/CarModels.h"
#include "engine/physics/WheelCollider.h"

namespace nc::content {

// Chassis and tyre settings shared by the eleven cars. The stat table's
// torques (530 to 1450 per rear wheel, 1.5 times that under nitro) are wheel
// torques of arcade cars that reach 60 m/s in a few seconds; the wheel
// colliders therefore roll on a small drive radius, which acts as the final
// drive ratio, while the wheel models keep their real size.
struct CarTuning {
    float driveRadius = 0.07f;        // wheel collider radius (m)
    float suspensionDistance = 0.30f; // m
    float spring = 100000.0f;         // N/m
    float damper = 5000.0f;           // N s/m
    float targetPosition = 0.2f;      // the spring's rest point: 0 fully out, 1 fully in
    float wheelMass = 20.0f;
    float forwardGrip = 10.0f;           // tyre friction coefficient along the wheel
    float sidewaysGrip = 4.0f;           // and across it, at the rear
    float frontGripShare = 0.85f;        // front tyres a little less: the car understeers at the limit
    float forceAppPointDistance = 0.30f; // tyre forces act at the centre of mass's height: no rolling over
    float rollingResistance = 0.01f;
    float drag = 0.01f;
    float angularDrag = 0.6f;
    float colliderLift = 0.08f; // the body collider starts this far above the body's underside
    float bodyFriction = 0.15f; // scraping a barrier slides rather than grabs

    // How far the spring gives under a quarter of the car's weight.
    float sag(float mass) const { return mass * 9.81f * 0.25f / spring; }
    // Extension of the suspension when the car stands still.
    float restExtension(float mass) const {
        float e = suspensionDistance * (1 - targetPosition) - sag(mass);
        return e < 0 ? 0 : e;
    }
    // Height of the wheel collider's mount above the wheel model's hub, so
    // that the resting car stands on its wheel models.
    float hubToMount(float visualRadius, float mass) const {
        return driveRadius + restExtension(mass) - visualRadius;
    }

    // `axleShare` is the share of the car's weight on this wheel's axle: the
    // springs are stiffened to match, so that both axles sag alike and the
    // car stands level (a car leaning nose down fights its own suspension
    // at speed).
    void apply(WheelCollider& wheel, bool front, float axleShare) const {
        wheel.radius = driveRadius;
        wheel.suspensionDistance = suspensionDistance;
        wheel.spring = spring * axleShare * 2;
        wheel.damper = damper * axleShare * 2;
        wheel.targetPosition = targetPosition;
        wheel.mass = wheelMass;
        wheel.forceAppPointDistance = forceAppPointDistance;
        wheel.rollingResistance = rollingResistance;
        wheel.forwardFriction = WheelFriction{forwardGrip, 1.0f};
        wheel.sidewaysFriction = WheelFriction{front ? sidewaysGrip * frontGripShare : sidewaysGrip, 1.0f};
    }
};

inline const CarTuning& carTuning() {
    static const CarTuning tuning;
    return tuning;
}

} // namespace nc::content
