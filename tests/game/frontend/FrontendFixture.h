#pragma once

#include "engine/core/Core.h"
#include "engine/input/Input.h"
#include "engine/ui/Ui.h"
#include "frontend/CareerMod.h"
#include "frontend/LoadingScreen.h"
#include "frontend/MapCM.h"
#include "frontend/MapQR.h"
#include "frontend/QuickRace.h"
#include "game/ScreenFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace nc::test {

// The front-end screens on bare widgets, with stand-in scenes (each one
// object named "Marker:" + its name) for every scene they lead to.
struct FrontendTest : ScreenTest {
    FrontendTest() : ScreenTest("frontend") {}

    void SetUp() override {
        ScreenTest::SetUp();
        for (const char* name :
             {"MainMenu", "CareerMod", "QuickRace", "Setting", "Achievement", "Showroom", "Buy"})
            engine->scenes().registerScene(
                name, [name](Scene&) { GameObject::create(std::string("Marker:") + name); });
    }

    // Runs the action inside a frame.
    void inFrame(std::function<void()> action) {
        FrameProbe* probe = GameObject::create("Probe")->addComponent<FrameProbe>();
        probe->action = std::move(action);
        engine->runFrame(FRAME);
    }
    void seconds(float s) { frames(static_cast<int>(s / FRAME + 0.5f)); }
    // Frames until the scene has changed, or a few more than a load takes.
    void settle() { frames(5); }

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
    bool fileHas(const std::string& key) const { return storeFileHasKey(profiles->file(), key); }
};

} // namespace nc::test
