#pragma once

#include "engine/core/Core.h"
#include "engine/input/Input.h"
#include "engine/ui/Ui.h"
#include "frontend/CareerMod.h"
#include "frontend/LoadingScreen.h"
#include "frontend/MapCM.h"
#include "frontend/MapQR.h"
#include "frontend/QuickRace.h"
#include "game/ScratchProfiles.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <sstream>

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

// The front-end screens on bare widgets, with stand-in scenes (each one
// object named "Marker:" + its name) for every scene they lead to.
struct FrontendTest : ::testing::Test {
    static constexpr float FRAME = 1.0f / 60.0f;
    std::unique_ptr<ScratchProfiles> profiles;
    std::unique_ptr<Engine> engine;

    void SetUp() override {
        profiles = std::make_unique<ScratchProfiles>("frontend");
        LoadingScreen::sceneName = "MainMenu";
        engine = std::make_unique<Engine>();
        installInput(*engine, true);
        for (const char* name :
             {"MainMenu", "CareerMod", "QuickRace", "Setting", "Achievement", "Showroom", "Buy"})
            engine->scenes().registerScene(
                name, [name](Scene&) { GameObject::create(std::string("Marker:") + name); });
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
    // Runs the action inside a frame.
    void inFrame(std::function<void()> action) {
        FrameProbe* probe = GameObject::create("Probe")->addComponent<FrameProbe>();
        probe->action = std::move(action);
        engine->runFrame(FRAME);
    }
    void seconds(float s) { frames(static_cast<int>(s / FRAME + 0.5f)); }
    std::string sceneName() const { return engine->scenes().activeScene()->name(); }
    // Frames until the scene has changed, or a few more than a load takes.
    void settle() { frames(5); }

    static GameObject* loadingWindow() {
        GameObject* w = GameObject::create("LoadingWindow");
        w->setActive(false);
        w->addComponent<LoadingScreen>();
        return w;
    }
    static ui::Text* text(GameObject* parent, const std::string& name) {
        return GameObject::create(name, parent)->addComponent<ui::Text>();
    }
    // A panel object as the carousels expect: an animated widget with a button.
    static GameObject* panelObject(GameObject* parent, const std::string& name) {
        GameObject* o = GameObject::create(name, parent);
        o->addComponent<ui::Panel>();
        ui::Animator* a = o->addComponent<ui::Animator>();
        a->states[1] = ui::AnimatorPose{Vec2(10, 0), 0.5f, Vec2(0.0f), 1};
        a->states[2] = ui::AnimatorPose{Vec2(300, 0), 0, Vec2(0.0f), 2};
        a->states[3] = ui::AnimatorPose{Vec2(590, 0), 0.5f, Vec2(0.0f), 1};
        GameObject::create("Button", o)->addComponent<ui::Button>();
        return o;
    }
    static std::vector<GameObject*> stars(GameObject* panel) {
        std::vector<GameObject*> out;
        for (int i = 0; i < 3; ++i)
            out.push_back(GameObject::create("Star" + std::to_string(i), panel));
        return out;
    }
    static int shown(const std::vector<GameObject*>& icons) {
        int n = 0;
        for (GameObject* o : icons)
            n += o->activeSelf() ? 1 : 0;
        return n;
    }
    static int slot(GameObject* panel) { return panel->getComponent<ui::Animator>()->getInteger("Index"); }

    // Whether the store's file on disk holds this text in an entry's key.
    bool fileHas(const std::string& key) const {
        std::ifstream in(profiles->file());
        std::stringstream s;
        s << in.rdbuf();
        return s.str().find("\"" + key + "\"") != std::string::npos;
    }
};

} // namespace nc::test
