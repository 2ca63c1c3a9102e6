#pragma once

#include "data/ProfileManager.h"
#include "engine/core/Core.h"
#include "engine/input/Input.h"
#include "engine/platform/ADManager.h"
#include "engine/ui/Ui.h"
#include "frontend/LoadingScreen.h"
#include "game/ScratchProfiles.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace nc::test {

constexpr float GARAGE_FRAME = 1.0f / 60.0f;

// An engine with headless input, a fresh store, stand-in scenes for every
// place the garage leads to, and helpers for bare screen widgets.
struct GarageTest : ::testing::Test {
    std::unique_ptr<ScratchProfiles> profiles;
    std::unique_ptr<Engine> engine;

    void SetUp() override {
        profiles = std::make_unique<ScratchProfiles>("garage");
        LoadingScreen::sceneName = "MainMenu";
        engine = std::make_unique<Engine>();
        installInput(*engine, true);
        ADManager::instance().setVideoMode(ADManager::VideoMode::Instant); // as --ads instant
        for (std::string name : {"MainMenu", "CareerMod", "SLevel_0", "SLevel_1", "SLevel_2", "SLevel_3",
                                 "SLevel_4", "SLevel_5"})
            engine->scenes().registerScene(name, [name](Scene&) { GameObject::create("Marker:" + name); });
    }
    void TearDown() override {
        engine.reset();
        LoadingScreen::sceneName = "MainMenu";
        profiles.reset();
    }

    UserProfile& user() const { return *ProfileManager::userProfile; }
    std::string sceneName() const { return engine->scenes().activeScene()->name(); }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            engine->runFrame(GARAGE_FRAME);
    }
    // Runs frames until the scene changes (or a few seconds pass).
    std::string sceneAfterLoading() {
        std::string start = sceneName();
        for (int i = 0; i < 30 && sceneName() == start; ++i)
            engine->runFrame(GARAGE_FRAME);
        return sceneName();
    }
    // Forgets the profiles in memory and reads the file back, as the next run would.
    void reload() { profiles->reopen(); }

    static ui::Text* text(GameObject* parent, const std::string& name) {
        return GameObject::create(name, parent)->addComponent<ui::Text>();
    }
    static ui::Image* bar(GameObject* parent, const std::string& name) {
        ui::Image* i = GameObject::create(name, parent)->addComponent<ui::Image>();
        i->type = ui::Image::Type::Filled;
        i->fillAmount = 0.5f; // not a value the screen would set
        return i;
    }
    static ui::Button* button(GameObject* parent, const std::string& name) {
        return GameObject::create(name, parent)->addComponent<ui::Button>();
    }
    static GameObject* popup(const std::string& name) {
        GameObject* w = GameObject::create(name);
        w->setActive(false);
        return w;
    }
    static GameObject* loadingWindow() {
        GameObject* w = GameObject::create("LoadingWindow");
        w->setActive(false);
        w->addComponent<LoadingScreen>();
        return w;
    }
};

} // namespace nc::test
