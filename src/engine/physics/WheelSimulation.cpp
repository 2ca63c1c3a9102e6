// Wheels and tyres: the car's handling.
//
// Each wheel is a ray cast from its mount down the car's up axis, as long as
// the suspension travel plus the wheel radius; what it meets is the road.
//
// Suspension: a spring toward the target extension plus a damper on the
// rate of extension. It only pushes, never pulls the car down. A wheel whose
// ray is shorter than its radius has bottomed out: the approach is stopped
// like a hard contact and the car is pushed back out over a few sub-steps.
//
// Load: the suspension's push over the sub-step is the tyre's normal load.
// Every grip limit below is proportional to it, so a wheel in the air or
// one barely touching has little or no grip.
//
// Grip curve: a flat limit (Coulomb friction). In each direction the tyre
// passes on whatever force is needed, up to grip x stiffness x load, and
// exactly that limit while sliding; there is no peak and fall-off with slip.
//   Along the tyre: drive is motor torque over radius; brake torque over
//   radius plus rolling resistance x load oppose the rolling speed, never
//   beyond stopping the wheel in this sub-step. The sum is clipped to the
//   limit; the part clipped off is reported as the forward slip.
//   Across the tyre: an impulse cancels the sideways speed of the contact,
//   clipped to the limit. The wheels of one car are solved together in a
//   few sequential passes, so they share the work.
//
// Simplifications, chosen for an arcade racer: the two directions do not
// share one friction circle (a car under full drive keeps its sideways
// grip); no slip-angle or slip-ratio curve and no tyre lag; a grounded wheel
// rolls at road speed (it does not spin up or lock on its own); only an
// airborne wheel spins freely, as a disc under its motor and brake. The
// forces act `forceAppPointDistance` above the contact, and a dynamic body
// under the wheel gets the opposite push.

#include "engine/physics/HandlingConstants.h"
#include "engine/physics/PhysicsWorldImpl.h"
#include "engine/physics/WheelCollider.h"

namespace nc::physics {

using namespace handling;

void WorldImpl::wheelFrame(const RigidBody* rb, const WheelCollider* w, Vec3& mount, Quat& rot) {
    Pose bp = simPose(rb);
    rot = bp.rot * w->relRot_;
    mount = bp.pos + bp.rot * w->relPos_ + rot * w->center;
}

// One broadphase walk for the box around all the wheels' rays; each ray then
// looks only among what it found.
void WorldImpl::gatherUnderWheels(const RigidBody* rb, uint32_t mask) {
    btVector3 mn(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), mx = -mn;
    for (WheelCollider* w : rb->wheels_) {
        Vec3 mount;
        Quat rot;
        wheelFrame(rb, w, mount, rot);
        float reach = std::max(0.0f, w->suspensionDistance) + std::max(MIN_WHEEL_RADIUS, w->radius);
        btVector3 a = toBt(mount), e = toBt(mount - rot * Vec3(0, reach, 0));
        mn.setMin(a);
        mn.setMin(e);
        mx.setMax(a);
        mx.setMax(e);
    }
    gather(mn, mx, rayFilter(mask, false, rb->body_), wheelProxies);
}

// A wheel in the air spins up under its motor and stops under its brake.
void WorldImpl::spinInAir(WheelCollider* w, float radius, float h) {
    float inertia =
        std::max(MIN_SPIN_INERTIA, WHEEL_DISC_INERTIA * std::max(MIN_WHEEL_MASS, w->mass) * radius * radius);
    w->spin_ += w->motorTorque / inertia * h;
    float brake = std::max(0.0f, w->brakeTorque) / inertia * h;
    w->spin_ = std::fabs(w->spin_) <= brake ? 0.0f : w->spin_ - std::copysign(brake, w->spin_);
    w->spinAngle_ = std::fmod(w->spinAngle_ + w->spin_ * h, 2 * math::PI);
}

void WorldImpl::simulateWheels(RigidBody* rb, float h) {
    btRigidBody* b = rb->body_;
    if (!b || rb->wheels_.empty()) return;
    bool dynamic = !rb->kinematic_;
    btVector3 com = b->getCenterOfMassPosition();
    uint32_t mask = masks[std::clamp(rb->layer_, 0, 31)];
    wheelContacts.clear();
    gatherUnderWheels(rb, mask);
    for (WheelCollider* w : rb->wheels_) {
        float s = std::max(0.0f, w->suspensionDistance);
        float radius = std::max(MIN_WHEEL_RADIUS, w->radius);
        Vec3 mount;
        Quat rot;
        wheelFrame(rb, w, mount, rot);
        Vec3 up = rot * Vec3(0, 1, 0);
        Quat steered = rot * math::angleAxis(w->steerAngle, Vec3(0, 1, 0));
        Vec3 forward0 = steered * Vec3(0, 0, 1);
        RayResult hit;
        bool touching = castRay(mount, -up, s + radius, mask, false, b, hit, &wheelProxies);
        w->hit_ = WheelHit{};
        if (!touching) {
            w->grounded_ = false;
            w->extension_ = s;
            w->compression_ = 0;
            w->hit_.point = mount - up * (s + radius);
            w->hit_.normal = up;
            w->hit_.forwardDir = forward0;
            w->hit_.sidewaysDir = steered * Vec3(1, 0, 0);
            spinInAir(w, radius, h);
            continue;
        }

        // Suspension: spring and damper, pushing only; the push is the load.
        float ext = hit.distance - radius;
        btVector3 point = toBt(hit.point);
        Vec3 vRel = pointVelocity(b, point) - pointVelocity(hit.object, point);
        float extRate = glm::dot(vRel, up);
        float target = s * (1.0f - math::clamp01(w->targetPosition));
        float force = w->spring * (target - std::max(ext, 0.0f)) - w->damper * extRate;
        force = std::max(0.0f, force);
        btVector3 appPoint = toBt(hit.point + up * w->forceAppPointDistance);
        btVector3 r = appPoint - com;
        btVector3 upBt = toBt(up);
        float impulse = force * h;
        if (ext < 0 && dynamic) {
            // Bottomed out: stop the approach like a hard contact and push out.
            float m = effectiveMass(b, r, upBt);
            if (extRate < 0) impulse += -extRate * m;
            impulse += m * (-ext) * BOTTOM_OUT_PUSH / h;
        }
        const btRigidBody* groundBody = btRigidBody::upcast(hit.object);
        auto* groundDynamic = groundBody && !groundBody->isStaticOrKinematicObject()
                                  ? const_cast<btRigidBody*>(groundBody)
                                  : nullptr;
        if (dynamic) {
            b->applyImpulse(upBt * impulse, r);
            if (groundDynamic)
                groundDynamic->applyImpulse(-upBt * impulse,
                                            point - groundDynamic->getCenterOfMassPosition());
        }
        float load = impulse / h;

        // The tyre's frame on the ground.
        Vec3 n = hit.normal;
        Vec3 fwd = math::normalizeSafe(forward0 - n * glm::dot(forward0, n));
        if (glm::length(fwd) < MIN_GROUND_HEADING) fwd = forward0;
        Vec3 side = glm::cross(n, fwd);
        btVector3 fwdBt = toBt(fwd), sideBt = toBt(side);
        Vec3 v = pointVelocity(b, appPoint) - pointVelocity(hit.object, appPoint);
        float vLong = glm::dot(v, fwd);
        float vLat = glm::dot(v, side);

        // Drive and brake along the tyre, limited by grip.
        float muLong = std::max(0.0f, w->forwardFriction.grip * w->forwardFriction.stiffness);
        float muLat = std::max(0.0f, w->sidewaysFriction.grip * w->sidewaysFriction.stiffness);
        float longLimit = muLong * load * h;
        float mLong = effectiveMass(b, r, fwdBt);
        float drive = w->motorTorque / radius * h;
        float brakeCap =
            (std::max(0.0f, w->brakeTorque) / radius + std::max(0.0f, w->rollingResistance) * load) * h;
        float vAfter = vLong + (mLong > 0 ? drive / mLong : 0.0f);
        float wanted = drive + std::clamp(-vAfter * mLong, -brakeCap, brakeCap);
        float longImpulse = std::clamp(wanted, -longLimit, longLimit);
        if (dynamic && longImpulse != 0) {
            b->applyImpulse(fwdBt * longImpulse, r);
            if (groundDynamic)
                groundDynamic->applyImpulse(-fwdBt * longImpulse,
                                            appPoint - groundDynamic->getCenterOfMassPosition());
        }
        // Grip along and across the tyre are independent: a car under full
        // drive keeps its sideways grip, as players expect of a racer.
        float latLimit = muLat * load * h;

        w->grounded_ = true;
        w->extension_ = std::clamp(ext, 0.0f, s);
        w->compression_ = s > 0 ? 1.0f - w->extension_ / s : 1.0f;
        w->spin_ = vLong / radius;
        w->spinAngle_ = std::fmod(w->spinAngle_ + w->spin_ * h, 2 * math::PI);
        WheelHit& wh = w->hit_;
        wh.point = hit.point;
        wh.normal = n;
        wh.forwardDir = fwd;
        wh.sidewaysDir = side;
        wh.force = load;
        wh.forwardSlip = wanted != 0 ? (std::fabs(wanted) - std::fabs(longImpulse)) / std::fabs(wanted) *
                                           (wanted > 0 ? 1.0f : -1.0f)
                                     : 0.0f;
        wh.sidewaysSlip = vLat;
        wh.collider = hit.collider;
        if (dynamic)
            wheelContacts.push_back(
                {w, r, sideBt, hit.object, appPoint, effectiveMass(b, r, sideBt), latLimit, 0});
    }
    solveSideGrip(b);
}

// Sideways grip: a few sequential passes so the wheels share the work.
void WorldImpl::solveSideGrip(btRigidBody* b) {
    for (int pass = 0; pass < SIDE_GRIP_PASSES; ++pass) {
        for (WheelContact& wc : wheelContacts) {
            Vec3 v = pointVelocity(b, wc.groundPoint) - pointVelocity(wc.ground, wc.groundPoint);
            float vLat = glm::dot(v, toNc(wc.side));
            float acc = std::clamp(wc.accLat - vLat * wc.mLat, -wc.latLimit, wc.latLimit);
            float delta = acc - wc.accLat;
            wc.accLat = acc;
            if (delta == 0) continue;
            b->applyImpulse(wc.side * delta, wc.r);
            const btRigidBody* g = btRigidBody::upcast(wc.ground);
            if (g && !g->isStaticOrKinematicObject())
                const_cast<btRigidBody*>(g)->applyImpulse(-wc.side * delta,
                                                          wc.groundPoint - g->getCenterOfMassPosition());
        }
    }
}

} // namespace nc::physics
