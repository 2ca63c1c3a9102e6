/*
 * Checks the main menu's actions, exit confirmation, wallet text and music, and the splash screen
 * that waits before loading a scene. SetUp builds a menu for every test; a test that needs other
 * profile values at the start stores them and builds again. Clicks go through OnClick and show up
 * as a scene load, an open window, a changed text or a quit request on the engine. The back key
 * and ADManager::exitGame are checked against the same exit flow.
 */
#include "frontend/MainMenu.h"
#include "data/ProfileManager.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/platform/ADManager.h"
#include "frontend/SplashScript.h"
#include "game/frontend/FrontendFixture.h"

using namespace nc;
using namespace nc::test;

namespace {

struct MainMenuTest : FrontendTest {
    MainMenu* menu = nullptr;
    GameObject* loading = nullptr;
    GameObject* exitWindow = nullptr;

    void SetUp() override {
        FrontendTest::SetUp();
        build();
    }
    void build() {
        loading = loadingWindow();
        // The exit window starts out active, so tests of its opening hide it first.
        exitWindow = GameObject::create("ExitWindow");
        GameObject* o = GameObject::create("Menu");
        // Inactive until the fields are set, because the menu starts at setActive(true) and needs
        // them then.
        o->setActive(false);
        menu = o->addComponent<MainMenu>();
        menu->LoadingWindow = loading;
        menu->ExitWindow = exitWindow;
        menu->m_TxtCash = text(o, "Cash");
        menu->m_TxtStar = text(o, "Star");
        menu->audioSource = GameObject::create("Music", o)->addComponent<AudioSource>();
        menu->audioSource->clip = std::make_shared<AudioClip>();
        menu->audioSource->clip->samples.assign(100, 0.0f);
        o->setActive(true);
        frames(2);
    }
};

} // namespace

TEST_F(MainMenuTest, StartingShowsTheWalletAndPlaysTheMusic) {
    // The menu from SetUp started on the old values, so its scene is dropped and a new menu starts
    // on these.
    engine->scenes().unloadActive();
    ProfileManager::userProfile->setCash(777);
    ProfileManager::userProfile->setStar(5);
    ProfileManager::setttings->setMusicVolume(65);
    build();
    EXPECT_EQ(menu->m_TxtCash->text, "777");
    EXPECT_EQ(menu->m_TxtStar->text, "5");
    EXPECT_TRUE(menu->audioSource->isPlaying());
    EXPECT_FLOAT_EQ(menu->audioSource->volume, 0.65f);
}

// PLAY loads at once, without the loading window, while SETTING, ACHIVEMENTS and SHOP go through
// it. Words match exactly, so "play" and ACHIEVEMENTS do nothing.
TEST_F(MainMenuTest, EachActionGoesWhereItShould) {
    struct Case {
        const char* action;
        const char* scene;
        bool byWindow;
        bool quits;
    };
    const Case cases[] = {
        {"PLAY", "CareerMod", false, false},
        {"SETTING", "Setting", true, false},
        {"ACHIVEMENTS", "Achievement", true, false},
        {"SHOP", "Showroom", true, false},
        {"EXIT", "", false, false}, // asks first: see below
        {"YES", "", false, true},
        {"play", "", false, false},
        {"BACK", "", false, false},
        {"ACHIEVEMENTS", "", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        // Each case gets a fresh engine and menu, so the quit requested by YES is not seen by the
        // cases after it.
        engine = nullptr;
        SetUp();
        bool windowShown = false;
        // The click runs inside a frame because PLAY's load takes effect as that frame ends. The
        // window is read there too, as it may be gone with the menu's scene afterwards.
        inFrame([&] {
            menu->OnClick(c.action);
            windowShown = loading->activeSelf();
        });
        EXPECT_EQ(windowShown, c.byWindow);
        // A load by the window is still under way here, so its name is checked now and its scene
        // after settle.
        if (c.byWindow) {
            EXPECT_EQ(LoadingScreen::sceneName, c.scene);
        } else if (*c.scene) {
            EXPECT_EQ(sceneName(), c.scene) << "an immediate load at the end of the frame";
        }
        EXPECT_EQ(engine->quitRequested(), c.quits);
        settle();
        EXPECT_EQ(sceneName(), c.scene);
    }
}

TEST_F(MainMenuTest, NoClosesTheExitWindow) {
    menu->OnClick("NO");
    EXPECT_FALSE(exitWindow->activeSelf());
    EXPECT_FALSE(engine->quitRequested());
}

// The desktop's exit flow is the menu's own confirmation.
TEST_F(MainMenuTest, ExitAsksFirstNoKeepsPlayingYesQuits) {
    exitWindow->setActive(false);
    menu->OnClick("EXIT");
    EXPECT_TRUE(exitWindow->activeSelf());
    EXPECT_FALSE(engine->quitRequested());
    menu->OnClick("NO");
    EXPECT_FALSE(exitWindow->activeSelf());
    EXPECT_FALSE(engine->quitRequested());
    // The second EXIT shows that NO has left the flow ready to be used again.
    menu->OnClick("EXIT");
    menu->OnClick("YES");
    EXPECT_TRUE(engine->quitRequested());
}

TEST_F(MainMenuTest, TheBackKeyStartsTheExitFlowAsExitDoes) {
    exitWindow->setActive(false);
    Input::scripted().tapKey(Key::Escape);
    frames(3);
    EXPECT_TRUE(exitWindow->activeSelf());
    EXPECT_FALSE(engine->quitRequested());
}

// One frame lets the destruction take effect. With no menu left to ask for confirmation, exitGame
// requests the quit directly.
TEST_F(MainMenuTest, WithTheMenuGoneTheExitFlowQuits) {
    GameObject::destroy(menu->gameObject());
    frames(1);
    ADManager::instance().exitGame();
    EXPECT_TRUE(engine->quitRequested());
}

// Each click pays 10000 at once, with no frame in between: 40, 10040, 20040.
TEST_F(MainMenuTest, TwoWatchedVideosAddTwentyThousandAndTheTextFollowsTheStore) {
    ProfileManager::userProfile->setCash(40);
    menu->OnClick("ADDCOIN");
    EXPECT_EQ(menu->m_TxtCash->text, "10040");
    menu->OnClick("ADDCOIN");
    EXPECT_EQ(ProfileManager::userProfile->Cash(), 20040);
    EXPECT_EQ(menu->m_TxtCash->text, std::to_string(ProfileManager::userProfile->Cash()));
}

TEST_F(MainMenuTest, ThePrivacyPageIsTheHostsAndChangesNothing) {
    LogCapture log;
    menu->Yinsi();
    EXPECT_TRUE(log.contains("Privacy policy"));
    EXPECT_FALSE(loading->activeSelf());
    EXPECT_FALSE(engine->quitRequested());
}

// A registered name loads, an empty one does not even reach the log line, and an unknown one logs
// but leaves async null. In the last two no scene is entered.
TEST_F(MainMenuTest, TheSplashWaitsTwoSecondsThenLoadsItsSceneWithProgress) {
    struct Case {
        std::string scene;
        bool loads;
    };
    const Case cases[] = {{"MainMenu", true}, {"", false}, {"Nowhere", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        engine = nullptr;
        SetUp();
        // Drops the menu that SetUp built, so the splash runs alone.
        engine->scenes().unloadActive();
        SplashScript::sceneName = c.scene;
        GameObject* o = GameObject::create("Splash");
        o->setActive(false);
        SplashScript* splash = o->addComponent<SplashScript>();
        ui::Image* bar = GameObject::create("Bar", o)->addComponent<ui::Image>();
        bar->type = ui::Image::Type::Filled;
        bar->fillAmount = 0;
        splash->bar = bar;
        LogCapture log;
        o->setActive(true);
        // 1.9 s is just short of the two seconds and the further 0.2 s just past them, so the two
        // checks pin the wait between 1.9 and 2.1 s.
        seconds(1.9f);
        EXPECT_EQ(splash->async, nullptr) << "still showing the title";
        EXPECT_FALSE(log.contains("shoring level"));
        seconds(0.2f);
        EXPECT_EQ(log.contains("shoring level"), !c.scene.empty());
        // A load that began may be done already, the splash gone with its scene.
        const bool splashAlive = GameObject::find("Splash") != nullptr;
        // The order matters: once the splash is gone its pointer must not be read, and being gone
        // already counts as a load.
        EXPECT_EQ(!splashAlive || splash->async != nullptr, c.loads);
        settle();
        EXPECT_EQ(sceneName(), c.loads ? "MainMenu" : "");
    }
    // The name is static and outlasts the engine, so the last case's "Nowhere" must not stay
    // behind for the next test.
    SplashScript::sceneName = "MainMenu";
}
