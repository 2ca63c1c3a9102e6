#pragma once

#include "engine/core/Core.h"
#include "engine/input/Input.h"
#include "engine/platform/ADManager.h"
#include "frontend/LoadingScreen.h"
#include "game/ScratchProfiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

namespace nc::test {

// Runs a piece of code once, inside the next frame's update, as a button
// press runs inside the frame (an immediate scene load then waits for the
// frame's end instead of pulling the scene away at once).
class FrameProbe : public Component {
public:
    std::function<void()> action;
    void update() override {
        if (!action) return;
        auto run = std::move(action);
        action = nullptr;
        run();
    }
};

// Whether the store's file on disk holds this text in an entry's key.
inline bool storeFileHasKey(const std::filesystem::path& file, const std::string& key) {
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    return s.str().find("\"" + key + "\"") != std::string::npos;
}

// A screen on bare widgets: a scratch store, an engine with scripted input
// and the loading screen's next scene at its default, put back afterwards.
class ScreenTest : public ::testing::Test {
public:
    static constexpr float FRAME = 1.0f / 60.0f;

protected:
    explicit ScreenTest(std::string tag) : tag_(std::move(tag)) {}

    void SetUp() override {
        profiles = std::make_unique<ScratchProfiles>(tag_);
        LoadingScreen::sceneName = "MainMenu";
        engine = std::make_unique<Engine>();
        installInput(*engine, true);
        ADManager::instance().setVideoMode(ADManager::VideoMode::Instant); // as --ads instant
    }
    void TearDown() override {
        engine.reset();
        LoadingScreen::sceneName = "MainMenu";
        profiles.reset();
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i)
            engine->runFrame(FRAME);
    }
    std::string sceneName() const { return engine->scenes().activeScene()->name(); }
    // An inactive loading window, as the screens open it to change scene.
    static GameObject* loadingWindow(GameObject* parent = nullptr) {
        GameObject* w = GameObject::create("LoadingWindow", parent);
        w->setActive(false);
        w->addComponent<LoadingScreen>();
        return w;
    }

    std::unique_ptr<ScratchProfiles> profiles;
    std::unique_ptr<Engine> engine;

private:
    std::string tag_;
};

} // namespace nc::test
