/*
 * Gives physics tests a running engine, ready-made scene objects and a log of contact callbacks.
 * The fixture installs physics while it is being constructed, its helpers build objects from a
 * transform, a collider and, for moving ones, a rigid body, and step() then runs the frames in
 * which a Recorder on an object fills up. makeCar is a free function, so a test that owns its
 * engine can build the same car.
 */
#pragma once

#include "engine/core/Core.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/WheelCollider.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace nc::test {

// Counts every contact moment a component receives.
struct Recorder : Component {
    int triggerEnters = 0, triggerExits = 0;
    int collisionEnters = 0, collisionStays = 0, collisionExits = 0;
    // Plain pointers to the other colliders: they keep nothing alive, so read them only while
    // those objects exist.
    std::vector<Collider*> triggerOthers;
    std::vector<Collision> enters, stays, exits;
    std::vector<std::string> order;

    void onTriggerEnter(Collider& other) override {
        ++triggerEnters;
        triggerOthers.push_back(&other);
        order.push_back("triggerEnter " + other.gameObject()->name());
    }
    void onTriggerExit(Collider& other) override {
        ++triggerExits;
        order.push_back("triggerExit " + other.gameObject()->name());
    }
    void onCollisionEnter(const Collision& c) override {
        ++collisionEnters;
        enters.push_back(c);
        order.push_back("enter " + c.gameObject->name());
    }
    // Stays are counted and kept but left out of order, which holds only the beginnings and ends
    // of contacts.
    void onCollisionStay(const Collision& c) override {
        ++collisionStays;
        stays.push_back(c);
    }
    void onCollisionExit(const Collision& c) override {
        ++collisionExits;
        exits.push_back(c);
        order.push_back("exit " + c.gameObject->name());
    }
};

class PhysicsTest : public ::testing::Test {
protected:
    Engine engine;
    PhysicsWorld* world = nullptr;

    // Done in the constructor, so world is already set when a derived fixture's SetUp builds its
    // scene.
    PhysicsTest() { world = &installPhysics(engine); }

    // One rendered frame of exactly one physics step.
    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i)
            engine.runFrame(Time::FIXED_DELTA_TIME);
    }

    // Static because it gets a collider and no RigidBody; dynamicBox is the same object with one.
    GameObject* staticBox(const std::string& name, const Vec3& pos, const Vec3& size, int layer = 0) {
        GameObject* o = GameObject::create(name);
        o->transform().setPosition(pos);
        o->setLayer(layer);
        o->addComponent<BoxCollider>()->setSize(size);
        return o;
    }

    // The box is 1 m thick and centred half a metre below top, so its upper face lies at top: with
    // top = 0 it spans y from -1 to 0.
    GameObject* ground(float top = 0, int layer = 0) {
        return staticBox("Ground", Vec3(0, top - 0.5f, 0), Vec3(4000, 1, 4000), layer);
    }

    GameObject* dynamicBox(const std::string& name, const Vec3& pos, const Vec3& size, float mass = 1) {
        GameObject* o = GameObject::create(name);
        o->transform().setPosition(pos);
        o->addComponent<BoxCollider>()->setSize(size);
        o->addComponent<RigidBody>()->setMass(mass);
        return o;
    }

    GameObject* ball(const std::string& name, const Vec3& pos, float radius = 0.5f, float mass = 1) {
        GameObject* o = GameObject::create(name);
        o->transform().setPosition(pos);
        o->addComponent<SphereCollider>()->setRadius(radius);
        o->addComponent<RigidBody>()->setMass(mass);
        return o;
    }
};

// A 1500 kg car: a body box on the root and four wheel colliders on child
// objects, front wheels first (FL, FR, RL, RR).
struct TestCar {
    // These pointers don't own the objects, so a copy of a TestCar drives the same car.
    GameObject* root = nullptr;
    RigidBody* body = nullptr;
    WheelCollider* wheels[4] = {};

    WheelCollider* fl() const { return wheels[0]; }
    WheelCollider* fr() const { return wheels[1]; }
    WheelCollider* rl() const { return wheels[2]; }
    WheelCollider* rr() const { return wheels[3]; }

    // The torque goes to each rear wheel in full: drive(500) puts 1000 N m on the car.
    void drive(float torque) {
        rl()->motorTorque = torque;
        rr()->motorTorque = torque;
    }
    void brake(float torque) {
        for (WheelCollider* w : wheels)
            w->brakeTorque = torque;
    }
    void steer(float degrees) {
        fl()->steerAngle = degrees;
        fr()->steerAngle = degrees;
    }
    // Length of the whole velocity, so falling and sliding count and reversing reads as positive.
    float speed() const { return glm::length(body->velocity()); }
};

inline TestCar makeCar(const Vec3& pos, float yawDegrees = 0) {
    TestCar car;
    car.root = GameObject::create("Car");
    car.root->transform().setPosition(pos);
    car.root->transform().setEulerAngles(Vec3(0, yawDegrees, 0));
    car.root->setLayer(11);
    GameObject* shell = GameObject::create("Shell", car.root);
    shell->setLayer(11);
    // Raised 0.1 m and 0.8 m high, so the shell's underside is 0.3 m below the root; the wheel
    // tests rely on that figure.
    shell->transform().setLocalPosition(Vec3(0, 0.1f, 0));
    shell->addComponent<BoxCollider>()->setSize(Vec3(1.8f, 0.8f, 4.2f));
    car.body = car.root->addComponent<RigidBody>();
    car.body->setMass(1500);
    car.body->setCenterOfMass(Vec3(0, -0.25f, 0));
    car.body->setAngularDrag(0.1f);
    const char* names[4] = {"WheelFL", "WheelFR", "WheelRL", "WheelRR"};
    // Mounted 0.1 m below the root; with 0.3 m of travel and a 0.35 m radius a wheel reaches 0.75
    // m below it, so a car made at y = 0.8 starts just clear of ground at 0.
    const Vec3 at[4] = {
        {-0.8f, -0.1f, 1.35f}, {0.8f, -0.1f, 1.35f}, {-0.8f, -0.1f, -1.35f}, {0.8f, -0.1f, -1.35f}};
    for (int i = 0; i < 4; ++i) {
        GameObject* w = GameObject::create(names[i], car.root);
        w->setLayer(11);
        w->transform().setLocalPosition(at[i]);
        WheelCollider* wc = w->addComponent<WheelCollider>();
        wc->radius = 0.35f;
        wc->suspensionDistance = 0.3f;
        wc->spring = 50000;
        wc->damper = 5000;
        wc->targetPosition = 0.5f;
        wc->forceAppPointDistance = 0.3f;
        wc->sidewaysFriction.grip = 1.2f;
        car.wheels[i] = wc;
    }
    return car;
}

} // namespace nc::test
