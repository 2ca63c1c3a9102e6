/*
 * Builds a small race world in code and steps it at a fixed 60 frames a second. SetUp opens the
 * profiles and the engine, buildScene creates the objects and wires them into the Game, start()
 * runs the first frame, and startRace() goes on until the race is running. Nothing runs between
 * buildScene and the first frame, so a test can still change sounds or settings there. The raw
 * pointers are filled by buildScene and must not be used after TearDown.
 */
#pragma once

#include "data/ProfileManager.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Core.h"
#include "engine/platform/ADManager.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/render/Camera.h"
#include "engine/render/ImageEffects.h"
#include "engine/render/Material.h"
#include "engine/render/QualitySettings.h"
#include "hud/MenuRenderer.h"
#include "race/CarManager.h"
#include "race/CareerLevels.h"
#include "race/Game.h"
#include "race/GameData.h"
#include "track/Map.h"
#include "track/Path.h"
#include "vehicles/SoundManager.h"

#include "game/ScratchProfiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace nc::test {

constexpr float FRAME = 1.0f / 60.0f;

// The samples hold a constant 0.1 instead of a wave, so the loudness of a mix can be read from any
// single sample.
inline std::shared_ptr<AudioClip> tone(float seconds) {
    auto clip = std::make_shared<AudioClip>();
    clip->samples.assign(static_cast<size_t>(seconds * AudioClip::SAMPLE_RATE), 0.1f);
    return clip;
}

// A race scene without cars: the controller, its windows, cameras, sounds and
// a small map. Profiles live in a fresh store in a temporary folder.
struct RaceSceneTest : ::testing::Test {
    // Declared before the engine so that it is destroyed after it, the same order TearDown uses.
    std::unique_ptr<ScratchProfiles> profiles;
    std::unique_ptr<Engine> engine;
    Game* game = nullptr;
    SoundManager* sounds = nullptr;
    GlowEffect* glow = nullptr;
    Map* map = nullptr;
    Path* mainPath = nullptr;

    void SetUp() override {
        profiles = std::make_unique<ScratchProfiles>("race");
        // These are statics that outlive a test, so they are set again each time, before any scene
        // is built.
        GameData::numberEnemies = 0;
        GameData::numberRaces = 2;
        engine = std::make_unique<Engine>();
    }

    void TearDown() override {
        // The engine goes first, so the scene is gone before the profiles are.
        engine.reset();
        profiles.reset();
    }

    void buildScene() {
        GameObject* mapObject = GameObject::create("Map");
        map = mapObject->addComponent<Map>();
        // A square lap of 800 m: waypoints every 50 m, counter-clockwise seen from above.
        mainPath = GameObject::create("MainPath", mapObject)->addComponent<Path>();
        mainPath->defaultRadius = 10;
        const Vec3 corners[4] = {Vec3(100, 0, 100), Vec3(300, 0, 100), Vec3(300, 0, 300), Vec3(100, 0, 300)};
        // Each side adds its own corner and three points after it, and leaves the next corner to
        // the next side. Side 0 gives x = 100, 150, 200 and 250, so the 16 points contain no
        // duplicate.
        for (int side = 0; side < 4; ++side)
            for (int k = 0; k < 4; ++k)
                mainPath->waypointList.push_back(
                    {true, 1, corners[side] + (corners[(side + 1) % 4] - corners[side]) * (k / 4.0f)});
        map->pathList.push_back(mainPath);
        for (int i = 0; i < 6; ++i)
            map->spawnPointsList.push_back(&GameObject::create("Spawn", mapObject)->transform());

        GameObject* camObject = GameObject::create("Main Camera");
        Camera* cam = camObject->addComponent<Camera>();
        cam->isMain = true;
        glow = camObject->addComponent<GlowEffect>();
        GameObject* cube = GameObject::create("CameraCube");
        cube->addComponent<Camera>()->depth = 1;
        cube->setActive(false);

        GameObject* soundObject = GameObject::create("Sounds");
        sounds = soundObject->addComponent<SoundManager>();
        // Looping over the addresses of the members lets one body create each source and store it
        // in its field.
        for (AudioSource** s : {&sounds->brake, &sounds->countDown, &sounds->engine, &sounds->getItem,
                                &sounds->contact, &sounds->nitro}) {
            *s = GameObject::create("Sound", soundObject)->addComponent<AudioSource>();
            (*s)->clip = tone(1.0f);
        }

        GameObject* manager = GameObject::create("GameManager");
        game = manager->addComponent<Game>();
        game->map = map;
        game->maincam = cam;
        game->camera_cube = cube;
        game->soundManager = sounds;
        game->backgroundMusic = manager->addComponent<AudioSource>();
        game->backgroundMusic->clip = tone(2.0f);
        game->backgroundMusic->loop = true;
        game->menuRenderer = GameObject::create("HUD")->addComponent<MenuRenderer>();
        // The first letter picks the field: C, F, or P for the remaining one. The conditional
        // yields the member itself, so the assignment writes to it.
        for (const char* name : {"CompleteWindow", "FailedWindow", "PausedWindow"}) {
            GameObject* w = GameObject::create(name);
            w->setActive(false);
            (name[0] == 'C'   ? game->CompleteWindow
             : name[0] == 'F' ? game->FailedWindow
                              : game->PausedWindow) = w;
        }
        // One material object per car, so that painting one leaves the others grey.
        for (int car = 0; car < 10; ++car)
            game->colorMaterial.push_back(std::make_shared<Material>("Paint", Color{0.5f, 0.5f, 0.5f, 1}));
    }

    void start() {
        buildScene();
        engine->runFrame(FRAME);
    }
    void runFor(float seconds) {
        // Rounds to the nearest whole frame: 0.55 s becomes 33 frames. The time scale does not
        // change the count.
        int frames = static_cast<int>(seconds / FRAME + 0.5f);
        for (int i = 0; i < frames; ++i)
            engine->runFrame(FRAME);
    }
    void startRace() {
        start();
        // Up to 10 s of frames, enough for the 7.5 s countdown.
        for (int i = 0; i < 600 && Game::GameState() == Game::START; ++i)
            engine->runFrame(FRAME);
        // A failed assertion leaves only this helper; the calling test carries on.
        ASSERT_EQ(Game::GameState(), Game::RUNNING);
    }
    int cash() const { return ProfileManager::userProfile->Cash(); }
};

} // namespace nc::test
