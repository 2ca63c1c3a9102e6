#pragma once

#include "app/CommandLine.h"
#include "app/Systems.h"
#include "content/Content.h"
#include "content/scenes/RaceScene.h"
#include "engine/core/Core.h"
#include "engine/input/Input.h"
#include "engine/platform/HostLanguage.h"
#include "engine/ui/Ui.h"
#include "frontend/LoadingScreen.h"
#include "game/ScratchProfiles.h"
#include "i18n/LanguageManager.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace nc::test {

// What a scene test asks of the process before the engine starts.
struct SceneTestSetup {
    // Names the scratch store's folder.
    std::string tag;
    // Seeds the random generator; left as it is when empty.
    std::optional<uint64_t> seed = std::nullopt;
    // English texts whatever the machine's language, with a fresh language manager.
    bool english = false;
    // Race scenes drive themselves.
    bool autopilot = false;
};

// The game's scenes as the binary registers them, headless, on a scratch
// store, with the helpers to run frames and find and press widgets.
// Everything the set-up changed is put back when the test ends.
class SceneTest : public ::testing::Test {
public:
    static constexpr float FRAME = 1.0f / 60.0f;

protected:
    explicit SceneTest(SceneTestSetup setup) : setup_(std::move(setup)) {}

    void SetUp() override {
        profiles = std::make_unique<ScratchProfiles>(setup_.tag);
        if (setup_.seed) Random::seed(*setup_.seed);
        LoadingScreen::sceneName = "MainMenu";
        if (setup_.english) {
            HostLanguage::setLanguage("en");
            LanguageManager::resetForTests();
        }
        engine = std::make_unique<Engine>();
        options.instantAds = true; // free coins at once; the break has its own tests
        systems = std::make_unique<app::Systems>(*engine, options, true);
        content::registerAll();
        if (setup_.autopilot) content::raceSceneOptions().autopilot = true;
    }
    void TearDown() override {
        systems.reset();
        engine.reset();
        if (setup_.autopilot) content::raceSceneOptions().autopilot = false;
        if (setup_.english) {
            HostLanguage::clearLanguage();
            LanguageManager::resetForTests();
        }
        LoadingScreen::sceneName = "MainMenu";
        profiles.reset();
    }

    std::string sceneName() const { return engine->scenes().activeScene()->name(); }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            engine->runFrame(FRAME);
    }
    // An object by its path under `under`, by default the screen's canvas.
    static GameObject* object(const std::string& name, GameObject* under = nullptr) {
        if (!under) under = GameObject::find("Canvas");
        if (!under) return nullptr;
        Transform* t = under->transform().find(name);
        return t ? t->gameObject() : nullptr;
    }
    static ui::Button* button(const std::string& name, GameObject* under = nullptr) {
        GameObject* o = object(name, under);
        return o ? o->getComponent<ui::Button>() : nullptr;
    }
    // Clicks the middle of where the last pass drew the button and runs two
    // frames; false, with no click, when no pointer reaches it there.
    bool clickMiddle(ui::Button* b) {
        const Rect2D& r = b->canvasRect();
        Vec2 centre(r.x + r.width / 2, r.y + r.height / 2);
        if (ui::UiSystem::get()->widgetAt(centre) != b) return false;
        Input::scripted().click(ui::UiSystem::get()->layout().toInput(centre));
        frames(2);
        return true;
    }

    std::unique_ptr<ScratchProfiles> profiles;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<app::Systems> systems;
    app::Options options;

private:
    SceneTestSetup setup_;
};

} // namespace nc::test
