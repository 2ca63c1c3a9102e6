/*
 * Supplies the shared setup for vehicle tests on top of the race scene fixture. SetUp() only
 * prepares the scene and the input; a test that needs a running race calls startWithCar(), which
 * builds the car, initialises it as the player's and registers it with the car manager. buildCar()
 * is static and works without a race, so a test can also use a bare car. trigger() and
 * contactWith() make the objects and collision records that tests hand straight to the game code.
 */
#pragma once

#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TextMesh.h"
#include "game/race/RaceSceneFixture.h"
#include "vehicles/CarData.h"
#include "vehicles/LightBlastController.h"
#include "vehicles/PlayerCarController.h"

namespace nc::test {

// A running race whose player's car is a small hand-built car: every part
// CarData refers to, a weightless rigid body (the logic tests set its
// velocity themselves) and the car manager's progress record for it.
struct VehicleTest : RaceSceneTest {
    // These pointers stay null until startWithCar() has run, so a test that uses them must call it
    // first.
    CarManager* cm = nullptr;
    GameObject* car = nullptr;
    CarData* data = nullptr;
    PlayerCarController* player = nullptr;
    RigidBody* body = nullptr;
    GameObject* leftTrail = nullptr;
    GameObject* rightTrail = nullptr;

    void SetUp() override {
        RaceSceneTest::SetUp();
        installInput(*engine, true);
    }

    static GameObject* buildCar(const std::string& name) {
        GameObject* root = GameObject::create(name);
        auto* rb = root->addComponent<RigidBody>();
        rb->setMass(1500);
        rb->setUseGravity(false);
        root->addComponent<BoxCollider>()->setSize(Vec3(1.8f, 1.0f, 4.4f));
        auto* d = root->addComponent<CarData>();
        const char* wheels[4] = {"WheelFL", "WheelFR", "WheelRL", "WheelRR"};
        // Pointers to the fields let one loop fill four separate members. The three arrays must
        // keep the same order, FL, FR, RL, RR, because the position is worked out from the index.
        WheelCollider** colliders[4] = {&d->wheelFL, &d->wheelFR, &d->wheelRL, &d->wheelRR};
        Transform** models[4] = {&d->wheelFLtrans, &d->wheelFRtrans, &d->wheelRLtrans, &d->wheelRRtrans};
        for (int i = 0; i < 4; ++i) {
            // Odd indices are on the right and the first two at the front: index 1 gives (0.8,
            // 0.35, 1.3) and index 2 gives (-0.8, 0.35, -1.3).
            Vec3 at((i % 2 ? 0.8f : -0.8f), 0.35f, i < 2 ? 1.3f : -1.3f);
            GameObject* w = GameObject::create(wheels[i], root);
            w->transform().setLocalPosition(at);
            *colliders[i] = w->addComponent<WheelCollider>();
            GameObject* m = GameObject::create(std::string("Model") + wheels[i], root);
            m->transform().setLocalPosition(at);
            *models[i] = &m->transform();
        }
        d->nitro = GameObject::create("Nitro", root);
        d->nitro->setActive(false);
        d->sparkLeft = GameObject::create("SparkLeft", root);
        d->sparkRight = GameObject::create("SparkRight", root);
        d->sparkLeft->setActive(false);
        d->sparkRight->setActive(false);
        d->carInfo = GameObject::create("CarInfo", root)->addComponent<TextMesh>();
        GameObject* blast = GameObject::create("LightBlast", root);
        auto* lb = blast->addComponent<LightBlastController>();
        // Each system emits a single burst of 5 and does not loop, so it comes to a stop by
        // itself; tests that wait for the end of a burst rely on this.
        for (ParticleSystem** p : {&lb->holyBlast, &lb->glow, &lb->ray, &lb->sparkles, &lb->ring}) {
            *p = GameObject::create("Burst", blast)->addComponent<ParticleSystem>();
            (*p)->looping = false;
            (*p)->burstCount = 5;
            (*p)->emissionRate = 0;
        }
        d->lightBlast = lb;
        d->centerOfMass = Vec3(0, 0.3f, 0.1f);
        return root;
    }

    // The race runs; the player's car stands at the origin facing +z.
    void startWithCar(int selectedCar = 0) {
        ProfileManager::userProfile->setSelectedCar(selectedCar);
        startRace();
        cm = game->carManager.get();
        leftTrail = GameObject::create("LeftTrail");
        rightTrail = GameObject::create("RightTrail");
        leftTrail->setActive(false);
        rightTrail->setActive(false);
        game->leftTrail = leftTrail;
        game->rightTrail = rightTrail;
        car = buildCar("Player");
        car->setLayer(11);
        data = car->getComponent<CarData>();
        body = car->getComponent<RigidBody>();
        data->start();
        data->initCar(true);
        player = data->playerController();
        // An ASSERT returns from the function on failure, so the registration below never runs
        // with a null controller; it also requires this function to return void.
        ASSERT_NE(player, nullptr);
        cm->carList.assign(1, car);
        cm->playerCarController = player;
        // The opponent list gets one empty slot, the same length as carList, since slot 0 there is
        // the player's car. Both lists are filled before initCarInfo() runs.
        cm->enemyCarController.assign(1, nullptr);
        cm->initCarInfo();
        engine->runFrame(FRAME);
        // The frame just run may have moved the car, so speed, position and rotation are reset
        // afterwards to give every test the same start.
        body->setVelocity(Vec3(0.0f));
        car->transform().setPosition(Vec3(0.0f));
        car->transform().setRotation(Quat(1, 0, 0, 0));
    }

    // An object on `layer` with a trigger collider, as the maps make pickups.
    static Collider* trigger(const std::string& name, int layer) {
        GameObject* o = GameObject::create(name);
        o->setLayer(layer);
        auto* c = o->addComponent<BoxCollider>();
        c->setTrigger(true);
        return c;
    }

    // The wall of a static collider on `layer`, seen from the car.
    static Collision contactWith(GameObject* other, std::vector<Vec3> points = {}) {
        Collision c;
        c.gameObject = other;
        // Only the object, its collider and the given points are filled in. With the default empty
        // list the collision has no contacts, which is enough for tests that depend on what was
        // hit and not where.
        c.collider = other->getComponent<Collider>();
        for (const Vec3& p : points) {
            ContactPoint cp;
            cp.point = p;
            c.contacts.push_back(cp);
        }
        return c;
    }
};

} // namespace nc::test
