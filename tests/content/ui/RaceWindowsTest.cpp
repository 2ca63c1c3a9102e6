/*
 * Checks the windows that content::buildRaceWindows attaches to a race: their screens and labels,
 * the button layout, what the buttons do and the captions in two languages. SetUp makes an engine
 * with empty scenes under the names the buttons may load, plus inactive objects carrying Game and
 * MenuRenderer for the windows to refer to. click() opens a window, finds a button by its caption
 * and sends a scripted mouse click through the UI, after which the tests read Time, Game,
 * LoadingScreen or the active scene. Much of that is static state, so SetUp and TearDown both
 * reset it.
 */
#include "content/ui/RaceWindows.h"
#include "data/ProfileManager.h"
#include "engine/core/Core.h"
#include "engine/input/Input.h"
#include "engine/platform/HostLanguage.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/render/Texture.h"
#include "engine/ui/Ui.h"
#include "frontend/GameOverMenu.h"
#include "frontend/LevelComplete.h"
#include "frontend/LoadingScreen.h"
#include "frontend/PauseMenu.h"
#include "hud/MenuRenderer.h"
#include "i18n/LanguageManager.h"
#include "race/Game.h"
#include "race/GameData.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

using namespace nc;

namespace {

constexpr float FRAME = 1.0f / 60.0f;

// The race windows as the race scene gets them, around a race controller and
// HUD that never start (their objects stay inactive): only the windows run.
struct RaceWindowsTest : ::testing::Test {
    std::filesystem::path prefs;
    std::unique_ptr<Engine> engine;
    Game* game = nullptr;
    MenuRenderer* hud = nullptr;
    // Read by SetUp, so a derived fixture has to change it before calling the base version.
    std::string language = "en";

    void SetUp() override {
        // The host language is set before the manager is reset, so that whatever the manager
        // chooses afterwards is based on the new value.
        HostLanguage::setLanguage(language);
        LanguageManager::resetForTests();
        // The test name and process id keep tests that run in parallel processes from sharing one
        // preference file.
        prefs =
            std::filesystem::temp_directory_path() /
            (std::string("nc-windows-") + ::testing::UnitTest::GetInstance()->current_test_info()->name() +
             "-" + std::to_string(::getpid()) + ".json");
        std::filesystem::remove(prefs);
        PreferenceStore::close();
        PreferenceStore::open(prefs);
        // Comes after the store has been swapped, so that no profile from the previous store is
        // carried into this test.
        ProfileManager::resetForTests();
        GameData::resetAll();
        LoadingScreen::sceneName = "MainMenu";
        Time::setTimeScale(1);
        engine = std::make_unique<Engine>();
        installInput(*engine, true);
        for (int map = 0; map < GameData::MAP_COUNT; ++map)
            engine->scenes().registerScene("SLevel_" + std::to_string(map), [](Scene&) {});
        for (const char* menu : {"MainMenu", "CareerMod"})
            engine->scenes().registerScene(menu, [](Scene&) {});
        GameObject* hudObject = GameObject::create("HUD");
        // Switched off before the component is added; the other way round the component would sit
        // on an active object for a moment. The same order is used for GameManager.
        hudObject->setActive(false);
        hud = hudObject->addComponent<MenuRenderer>();
        GameObject* manager = GameObject::create("GameManager");
        manager->setActive(false);
        game = manager->addComponent<Game>();
        hud->game = game;
        // Needs both objects in place: the windows are stored in game, and the won screen keeps a
        // pointer to hud.
        content::buildRaceWindows(*game, *hud);
        engine->runFrame(FRAME);
    }
    void TearDown() override {
        // The engine goes first, so its objects are gone before the statics are reset and the
        // store is closed.
        engine.reset();
        LanguageManager::resetForTests();
        HostLanguage::setLanguage("en");
        Time::setTimeScale(1);
        GameData::resetAll();
        LoadingScreen::sceneName = "MainMenu";
        ProfileManager::resetForTests();
        PreferenceStore::close();
        std::filesystem::remove(prefs);
    }

    // Compares the text as displayed, after translation, so the caption to pass depends on the
    // language. The first match wins, and null means that no button shows that text.
    static ui::Button* button(GameObject* window, const std::string& caption) {
        for (ui::Button* b : window->getComponentsInChildren<ui::Button>(true))
            if (b->label && b->label->text == caption) return b;
        return nullptr;
    }
    // Opens the window and clicks the button through the scripted mouse.
    void click(GameObject* window, const std::string& caption) {
        window->setActive(true);
        // Gives the window a frame to be laid out and captioned before a button is searched by its
        // text and its rectangle is read.
        engine->runFrame(FRAME);
        ui::Button* b = button(window, caption);
        ASSERT_NE(b, nullptr) << caption;
        const Rect2D& r = b->canvasRect();
        // canvasRect is in canvas units while the scripted mouse takes input coordinates, so the
        // button's centre is converted through the current layout.
        Vec2 at = ui::UiSystem::get()->layout().toInput(Vec2(r.x + r.width / 2, r.y + r.height / 2));
        Input::scripted().click(at);
        engine->runFrame(FRAME);
        engine->runFrame(FRAME);
    }
};

// Opens a window from its update, as the race does from its own steps.
struct WindowOpener : Component {
    GameObject* window = nullptr;
    // Works once per assignment: clearing the pointer keeps the next frame from reopening a window
    // that the test has closed.
    void update() override {
        if (window) window->setActive(true);
        window = nullptr;
    }
};

struct RaceWindowsInChineseTest : RaceWindowsTest {
    void SetUp() override {
        language = "zh";
        RaceWindowsTest::SetUp();
    }
};

} // namespace

TEST_F(RaceWindowsTest, TheRaceGetsThreeInactiveWindowsWithTheirScreens) {
    ASSERT_NE(game->CompleteWindow, nullptr);
    EXPECT_EQ(game->CompleteWindow->name(), "LevelComplete");
    EXPECT_EQ(game->FailedWindow->name(), "GameOverMenu");
    EXPECT_EQ(game->PausedWindow->name(), "PauseMenu");
    for (GameObject* w : {game->CompleteWindow, game->FailedWindow, game->PausedWindow})
        EXPECT_FALSE(w->activeSelf()) << w->name();
    auto* won = game->CompleteWindow->getComponent<LevelComplete>();
    auto* lost = game->FailedWindow->getComponent<GameOverMenu>();
    auto* paused = game->PausedWindow->getComponent<PauseMenu>();
    // Stops the test here if a screen is missing, since the lines below dereference all three.
    ASSERT_TRUE(won && lost && paused);
    EXPECT_TRUE(won->m_TxtCash && won->m_TxtStar && won->m_TextRank && won->m_TextLaps && won->m_TextReward &&
                won->m_TextTime);
    EXPECT_TRUE(lost->m_TxtCash && lost->m_TxtStar && lost->m_TextRank && lost->m_TextLaps &&
                lost->m_TextReward && lost->m_TextTime);
    EXPECT_TRUE(paused->m_TxtCash && paused->m_TxtStar);
    EXPECT_EQ(won->menuRenderer, hud);
    ASSERT_NE(won->LoadingWindow, nullptr);
    // The won and the paused screen share one loading window, so a button on either shows the same
    // object.
    EXPECT_EQ(won->LoadingWindow, paused->LoadingWindow);
    EXPECT_FALSE(won->LoadingWindow->activeSelf());
    LoadingScreen* loading = won->LoadingWindow->getComponent<LoadingScreen>();
    ASSERT_NE(loading, nullptr);
    EXPECT_NE(loading->bar, nullptr);
}

TEST_F(RaceWindowsTest, ButtonsAreBigAndTheWalletSitsTopRight) {
    for (GameObject* w : {game->CompleteWindow, game->FailedWindow, game->PausedWindow}) {
        w->setActive(true);
        engine->runFrame(FRAME);
        auto buttons = w->getComponentsInChildren<ui::Button>();
        // The result screens add REPLAY to their three ways out.
        EXPECT_EQ(buttons.size(), w == game->PausedWindow ? 3u : 4u) << w->name();
        for (ui::Button* b : buttons) {
            EXPECT_GE(b->canvasRect().height, 48) << w->name() << " " << b->label->text;
            const Rect2D& r = b->canvasRect();
            // The whole button has to lie within 800 by 480: one at x 700 with a width of 120
            // would end at 820 and fail.
            EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.width <= 800 && r.y + r.height <= 480);
        }
        // Each window carries one of three unrelated screen types with its own m_TxtCash, so the
        // type is found by trying them in turn. The last branch takes GameOverMenu for granted.
        ui::Text* cash = w->getComponent<PauseMenu>()       ? w->getComponent<PauseMenu>()->m_TxtCash
                         : w->getComponent<LevelComplete>() ? w->getComponent<LevelComplete>()->m_TxtCash
                                                            : w->getComponent<GameOverMenu>()->m_TxtCash;
        EXPECT_GT(cash->canvasRect().x, 560) << "coins on the right";
        EXPECT_LT(cash->canvasRect().y, 60) << "coins at the top";
        EXPECT_EQ(cash->text, std::to_string(ProfileManager::userProfile->Cash()));
        w->setActive(false);
    }
}

TEST_F(RaceWindowsTest, EachButtonRunsItsScreensAction) {
    struct Case {
        int window; // 0 won, 1 lost, 2 paused
        const char* caption;
        const char* loadingScene; // what the loading window was given
    };
    // NEXT on the won screen and RESUME are not in the table because they end differently; each
    // has its own test below.
    const Case cases[] = {
        {0, "RESTART", "SLevel_3"}, {0, "HOME", "MainMenu"}, {1, "NEXT", "CareerMod"},
        {1, "RESTART", "SLevel_3"}, {1, "HOME", "MainMenu"}, {2, "RESTART", "SLevel_3"},
        {2, "HOME", "MainMenu"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.caption) + " in window " + std::to_string(c.window));
        // Every row rebuilds the fixture. The old engine has to go first, because the assignment
        // in SetUp would otherwise construct the new one while the old one still exists.
        engine = nullptr;
        SetUp();
        // RESTART is expected to reload the selected map, which is why its rows ask for SLevel_3.
        GameData::selectedMap = GameData::NEVADA;
        GameObject* windows[] = {game->CompleteWindow, game->FailedWindow, game->PausedWindow};
        GameObject* loading = game->PausedWindow->getComponent<PauseMenu>()->LoadingWindow;
        // Starting from a stopped clock, the later check for 1 proves that the button's action set
        // time running again.
        Time::setTimeScale(0);
        click(windows[c.window], c.caption);
        EXPECT_FLOAT_EQ(Time::timeScale(), 1);
        EXPECT_FALSE(engine->quitRequested());
        EXPECT_EQ(LoadingScreen::sceneName, c.loadingScene);
        // The object comes from the pause screen for every row, so the lost screen has to open
        // that same loading window too.
        EXPECT_TRUE(loading->activeSelf());
    }
}

TEST_F(RaceWindowsTest, TheWonScreensNextGoesToTheCareerAtOnce) {
    click(game->CompleteWindow, "NEXT");
    // The scene must be active by the time click() has run its last two frames, whereas NEXT on
    // the lost screen opens the loading window first.
    EXPECT_EQ(engine->scenes().activeScene()->name(), "CareerMod");
}

TEST_F(RaceWindowsTest, ResumeClosesThePauseWindowAndRunsTheRace) {
    // Sets by hand the state that a pause leaves behind, because the Game object is inactive here.
    Game::gameState = Game::PAUSE;
    Time::setTimeScale(0);
    click(game->PausedWindow, "RESUME");
    EXPECT_EQ(Game::GameState(), Game::RUNNING);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1);
    EXPECT_FALSE(game->PausedWindow->activeSelf());
}

TEST_F(RaceWindowsTest, TheWindowsDraw) {
    game->PausedWindow->setActive(true);
    engine->runFrame(FRAME);
    Canvas2D canvas;
    canvas.begin(800, 480);
    ui::UiSystem::get()->drawTo(canvas, ui::CanvasLayout::forScreen(800, 480));
    // Only a lower bound, so small changes to the artwork pass while a window that draws next to
    // nothing fails.
    EXPECT_GT(canvas.quadCount(), 30) << "backdrop, card, buttons, icons and text";
}

TEST_F(RaceWindowsInChineseTest, CaptionsAreInTheHostsLanguageWhenAWindowOpens) {
    game->PausedWindow->setActive(true);
    engine->runFrame(FRAME);
    EXPECT_NE(button(game->PausedWindow, "继续"), nullptr) << "RESUME";
    EXPECT_NE(button(game->PausedWindow, "主页"), nullptr) << "HOME";
    game->CompleteWindow->setActive(true);
    engine->runFrame(FRAME);
    EXPECT_NE(button(game->CompleteWindow, "下一关"), nullptr) << "NEXT";
    // The English caption has to be gone as well, which rules out an untranslated button beside
    // the translated one.
    EXPECT_EQ(button(game->CompleteWindow, "NEXT"), nullptr);
}

TEST_F(RaceWindowsInChineseTest, TheFrameThatOpensAWindowDrawsItInChinese) {
    WindowOpener* opener = GameObject::create("Opener")->addComponent<WindowOpener>();
    // Gives the opener a first frame with no window set, so that each opening below comes from an
    // ordinary update.
    engine->runFrame(FRAME);
    const std::pair<GameObject*, const char*> rows[] = {
        {game->PausedWindow, "继续"},
        {game->CompleteWindow, "下一关"},
        {game->FailedWindow, "重新开始"},
    };
    for (const auto& [window, caption] : rows) {
        SCOPED_TRACE(caption);
        opener->window = window;
        engine->runFrame(FRAME); // opens it in the update step; the GUI pass then draws it
        ASSERT_TRUE(window->activeSelf());
        EXPECT_NE(button(window, caption), nullptr);
        // No frame runs between closing, reopening and the check, so the caption is seen just as
        // the second opening left it. Translating an already translated text as if it were a key
        // would show up here.
        window->setActive(false);
        window->setActive(true); // a second opening leaves the captions as they are
        EXPECT_NE(button(window, caption), nullptr);
        window->setActive(false);
    }
}
