/*
 * Gives the screen tests a race scene whose won, lost and pause windows are real screens, together
 * with a shared loading window and small scenes to travel to. A test first builds or starts the
 * race scene and only then calls buildScreens, which reads from the game object and hooks the
 * windows into it. Windows are built hidden and fill themselves in when the race or the test opens
 * them.
 */
#pragma once

#include "engine/input/Input.h"
#include "engine/ui/Ui.h"
#include "frontend/GameOverMenu.h"
#include "frontend/LevelComplete.h"
#include "frontend/LoadingScreen.h"
#include "frontend/PauseMenu.h"
#include "game/ScreenFixture.h"
#include "game/race/RaceSceneFixture.h"

#include <functional>

namespace nc::test {

// The race scene of RaceSceneTest with the three result windows and a
// loading window, each with bare texts, and stand-in scenes to go to.
struct ScreensTest : RaceSceneTest {
    // Null until buildScreens runs. They point at objects of the current scene, so after that
    // scene is unloaded they must not be used until buildScreens has run again.
    LevelComplete* won = nullptr;
    GameOverMenu* lost = nullptr;
    PauseMenu* paused = nullptr;
    GameObject* loading = nullptr;
    ui::Image* bar = nullptr;
    FrameProbe* probe = nullptr;

    void SetUp() override {
        RaceSceneTest::SetUp();
        // Static, so it is set here and again in TearDown to keep one test's destination out of
        // the next.
        LoadingScreen::sceneName = "MainMenu";
        installInput(*engine, true);
    }
    void TearDown() override {
        LoadingScreen::sceneName = "MainMenu";
        RaceSceneTest::TearDown();
    }

    // Scenes the screens lead to; each holds one object named after it.
    void registerScenes(bool menus) {
        std::vector<std::string> names;
        for (int map = 0; map < GameData::MAP_COUNT; ++map)
            names.push_back("SLevel_" + std::to_string(map));
        if (menus) {
            names.push_back("MainMenu");
            names.push_back("CareerMod");
        }
        // Each lambda takes its own copy of the name, because it runs when the scene is loaded,
        // long after this list is gone.
        for (const std::string& name : names)
            engine->scenes().registerScene(name, [name](Scene&) { GameObject::create("Marker:" + name); });
    }
    std::string sceneName() const { return engine->scenes().activeScene()->name(); }

    static ui::Text* text(GameObject* parent, const char* name) {
        return GameObject::create(name, parent)->addComponent<ui::Text>();
    }
    // Serves the two result screens, which have the same members. The pause screen is given only
    // cash and star texts and is built separately.
    template <class Screen> Screen* resultWindow(const char* name) {
        GameObject* w = GameObject::create(name);
        // Hidden before the screen is added, as activation fills the texts and these do not exist
        // yet.
        w->setActive(false);
        Screen* s = w->addComponent<Screen>();
        s->menuRenderer = game->menuRenderer;
        s->m_TxtCash = text(w, "Cash");
        s->m_TxtStar = text(w, "Star");
        s->m_TextRank = text(w, "Rank");
        s->m_TextLaps = text(w, "Laps");
        s->m_TextReward = text(w, "Reward");
        s->m_TextTime = text(w, "Time");
        return s;
    }
    // Replaces the fixture's empty windows with the screens.
    void buildScreens() {
        won = resultWindow<LevelComplete>("LevelComplete");
        lost = resultWindow<GameOverMenu>("GameOverMenu");
        GameObject* p = GameObject::create("PauseMenu");
        p->setActive(false);
        paused = p->addComponent<PauseMenu>();
        paused->menuRenderer = game->menuRenderer;
        paused->m_TxtCash = text(p, "Cash");
        paused->m_TxtStar = text(p, "Star");
        loading = GameObject::create("LoadingWindow");
        loading->setActive(false);
        bar = GameObject::create("Bar", loading)->addComponent<ui::Image>();
        bar->type = ui::Image::Type::Filled;
        bar->fillAmount = 0;
        loading->addComponent<LoadingScreen>()->bar = bar;
        // One window for all three screens, so a test can look at loading whichever screen was
        // clicked.
        won->LoadingWindow = lost->LoadingWindow = paused->LoadingWindow = loading;
        // From here on the game's own win, lose and pause calls open these windows.
        game->CompleteWindow = won->gameObject();
        game->FailedWindow = lost->gameObject();
        game->PausedWindow = paused->gameObject();
        probe = GameObject::create("Probe")->addComponent<FrameProbe>();
    }
    // Runs the action inside a frame.
    void inFrame(std::function<void()> action) {
        // Stored first, then executed by the probe during the one frame that follows, so its
        // effects are there when this returns.
        probe->action = std::move(action);
        engine->runFrame(FRAME);
    }

    // Whether the store's file on disk holds this integer entry.
    bool fileHas(const std::string& key) const { return storeFileHasKey(profiles->file(), key); }
};

} // namespace nc::test
