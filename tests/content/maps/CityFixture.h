/*
 * Gives each city test its own engine and steps it at 60 frames a second. A test calls load first,
 * which builds the city as a scene and fills in the members that the test then reads.
 */
#pragma once

#include "content/maps/CityBuilder.h"
#include "engine/core/Core.h"
#include "engine/nav/Navigation.h"
#include "engine/physics/Physics.h"

#include <gtest/gtest.h>

#include <memory>

namespace nc::maps::test {

// A fresh engine with physics and navigation, and a city loaded as the
// active scene.
struct CityTest : ::testing::Test {
    std::unique_ptr<Engine> engine;
    CityScene city;
    Scene* scene = nullptr;

    void SetUp() override {
        // The time scale is static and outlives the engine, so a value left by an earlier test is
        // reset.
        Time::setTimeScale(1);
        engine = std::make_unique<Engine>();
        installPhysics(*engine);
        installNavigation(*engine);
    }
    void TearDown() override {
        // The scene is unloaded while the engine it lives in still exists.
        engine->scenes().unloadActive();
        engine.reset();
    }

    void load(int mapId) {
        // city is filled when loadScene runs this callback, not at registration.
        engine->scenes().registerScene("MapsTest", [this, mapId](Scene& s) { city = buildCity(s, mapId); });
        ASSERT_TRUE(engine->scenes().loadScene("MapsTest"));
        scene = engine->scenes().activeScene();
        ASSERT_TRUE(city.ok) << city.error;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            engine->runFrame(1.0f / 60.0f);
    }
};

inline const char* mapName(int id) {
    static const char* names[] = {"Tokyo", "Hanoi", "NewYork", "Nevada", "China", "Paris"};
    return id >= 0 && id < 6 ? names[id] : "Unknown";
}

} // namespace nc::maps::test
