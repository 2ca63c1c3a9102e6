#pragma once

#include "content/cars/CarPrefabs.h"
#include "data/ProfileManager.h"
#include "engine/core/Core.h"
#include "engine/input/Input.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "engine/prefs/PreferenceStore.h"
#include "race/Game.h"
#include "race/GameData.h"
#include "vehicles/CarData.h"
#include "vehicles/PlayerCarController.h"

#include "game/ScratchProfiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace nc::test {

// A car prefab on a large flat static ground, driven as the player's car
// with the race running; profiles in a fresh store.
struct CarDriveTest : ::testing::Test {
    static constexpr float FRAME = 1.0f / 60.0f;

    std::unique_ptr<ScratchProfiles> profiles;
    std::unique_ptr<Engine> engine;
    GameObject* car = nullptr;
    CarData* data = nullptr;
    PlayerCarController* player = nullptr;
    RigidBody* body = nullptr;

    void SetUp() override {
        profiles = std::make_unique<ScratchProfiles>("cars");
        engine = std::make_unique<Engine>();
        installPhysics(*engine);
        installInput(*engine, true);
        content::registerCarPrefabs(engine->resources());
        // A flat road surface as the maps make it: a static triangle mesh.
        std::vector<Vec3> vertices;
        std::vector<uint32_t> indices;
        const int cells = 20;
        const float size = 200, half = cells * size / 2;
        for (int i = 0; i <= cells; ++i)
            for (int j = 0; j <= cells; ++j)
                vertices.push_back(Vec3(i * size - half, 0, j * size - half));
        for (int i = 0; i < cells; ++i)
            for (int j = 0; j < cells; ++j) {
                uint32_t a = i * (cells + 1) + j, b = a + 1, c = a + cells + 1, d = c + 1;
                indices.insert(indices.end(), {a, b, d, a, d, c});
            }
        GameObject::create("Ground")->addComponent<MeshCollider>()->setMesh(vertices, indices);
        Game::gameState = Game::RUNNING;
    }

    void TearDown() override {
        engine.reset();
        Game::gameState = Game::START;
        profiles.reset();
    }

    // The player's car `index` standing on the ground, started as the race starts it.
    void spawn(int index, Vec3 at = Vec3(0, 0, 0)) {
        ProfileManager::userProfile->setSelectedCar(index);
        car = engine->resources().instantiate(content::carPrefabPath(index), at);
        ASSERT_NE(car, nullptr);
        car->setLayer(11);
        data = car->getComponent<CarData>();
        body = car->getComponent<RigidBody>();
        data->initCar(true);
        player = data->playerController();
        ASSERT_NE(player, nullptr);
        player->steeringOverride = 0.0f;
        run(1.0f); // settle on the springs
        player->UpdateTorque(false);
    }

    void run(float seconds) {
        int frames = static_cast<int>(seconds / FRAME + 0.5f);
        for (int i = 0; i < frames; ++i)
            engine->runFrame(FRAME);
    }
    float speed() const { return glm::length(body->velocity()); }
    float forwardSpeed() const { return glm::dot(body->velocity(), car->transform().forward()); }
    // Runs until `done` or the time limit; returns the seconds it took (or the limit).
    template <class F> float runUntil(float limit, F done) {
        float t = 0;
        while (t < limit && !done()) {
            engine->runFrame(FRAME);
            t += FRAME;
        }
        return t;
    }
};

} // namespace nc::test
