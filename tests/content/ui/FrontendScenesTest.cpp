/*
 * Walks through the game's menus as a player would and checks where each press leads. A test loads
 * a scene, lets frames run so the widgets are laid out, presses a button or key, and then compares
 * the scene name, the widget states and the static fields of GameData, LoadingScreen and
 * ProfileManager. Those statics carry a choice from one scene to the next. Component pointers
 * belong to the scene they were found in, so they have to be looked up again after a change of
 * scene.
 */
#include "content/SceneTestFixture.h"
#include "data/ProfileManager.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Core.h"
#include "engine/input/Input.h"
#include "engine/platform/HostLanguage.h"
#include "engine/render/Canvas2D.h"
#include "engine/ui/Ui.h"
#include "frontend/CareerMod.h"
#include "frontend/LoadingScreen.h"
#include "frontend/MainMenu.h"
#include "frontend/MapCM.h"
#include "frontend/MapQR.h"
#include "frontend/QuickRace.h"
#include "frontend/SplashScript.h"
#include "i18n/LanguageManager.h"
#include "race/GameData.h"

#include <gtest/gtest.h>

using namespace nc;

namespace {

// The front-end scenes as the game registers them, headless, pressed through
// the widgets with the scripted mouse and keys.
struct FrontendScenesTest : test::SceneTest {
    FrontendScenesTest() : SceneTest({.tag = "frontend-scene", .english = true}) {}

    // The cast drops the fraction, so one frame is added to make at least s seconds pass; even
    // seconds(0) runs one frame.
    void seconds(float s) { frames(static_cast<int>(s / FRAME) + 1); }
    void load(const std::string& scene) {
        // A failed ASSERT leaves only this helper, not the test that called it: the failure is
        // recorded and the test runs on.
        ASSERT_TRUE(engine->scenes().loadScene(scene));
        frames(3);
    }
    // Frames until the scene is `scene` (a loading window takes a few).
    bool arrive(const std::string& scene) {
        // Nothing runs when the scene is already there, and 240 frames bound the wait. It returns
        // as soon as the name matches, so tests that press something next run a few more frames
        // first.
        for (int i = 0; i < 240 && sceneName() != scene; ++i)
            engine->runFrame(FRAME);
        return sceneName() == scene;
    }
    template <class T> T* find() const { return engine->scenes().activeScene()->findComponent<T>(); }
    // Clicks the middle of where the last pass drew the button; false when
    // no pointer reaches it there (covered, hidden or not interactable).
    bool press(ui::Button* b) {
        // A null button gives false, so the caller's ASSERT fails in its own place instead of a
        // crash here.
        if (!b || !b->gameObject()->activeInHierarchy() || !b->interactable) return false;
        return clickMiddle(b);
    }
    // `under` narrows the search to one panel, needed where several panels have a button of the
    // same name, such as Play in the carousels.
    bool press(const std::string& name, GameObject* under = nullptr) { return press(button(name, under)); }
    GameObject* loadingWindow() const { return GameObject::find("LoadingWindow"); }
};

} // namespace

TEST_F(FrontendScenesTest, TheCareerRoadFromTheMainMenuToThePreRaceShop) {
    ProfileManager::userProfile->setCash(1234);
    load("MainMenu");
    MainMenu* menu = find<MainMenu>();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->m_TxtCash->text, "1234");
    EXPECT_EQ(menu->m_TxtStar->text, "0");
    ASSERT_NE(menu->audioSource, nullptr);
    EXPECT_TRUE(menu->audioSource->isPlaying()) << "the menu music";

    ASSERT_TRUE(press("Play"));
    EXPECT_EQ(sceneName(), "CareerMod") << "an immediate load, no loading window";
    frames(2);
    CareerMod* career = find<CareerMod>();
    ASSERT_NE(career, nullptr);
    EXPECT_EQ(CareerMod::Instance, career);
    EXPECT_TRUE(career->audioSource->isPlaying());
    EXPECT_EQ(career->index, 0) << "a new profile starts at level 0";
    GameObject* level0 = career->Maps[0];
    // With level 0 in the centre the row wraps: Maps[35] and Maps[1] are its visible neighbours,
    // and Maps[2] already lies outside.
    ASSERT_TRUE(level0->activeSelf());
    EXPECT_TRUE(career->Maps[35]->activeSelf());
    EXPECT_TRUE(career->Maps[1]->activeSelf());
    EXPECT_FALSE(career->Maps[2]->activeSelf());

    // A marker value: it would not survive if the press wrote the checkpoint count for a lap race
    // too.
    GameData::numberCheckpoints = 7;
    ASSERT_TRUE(press("Play", level0));
    EXPECT_EQ(LoadingScreen::sceneName, "Buy");
    EXPECT_EQ(GameData::level, 0);
    EXPECT_EQ(GameData::selectedMap, GameData::HANOI);
    EXPECT_EQ(GameData::selectedMode, GameData::NORMAL);
    EXPECT_EQ(GameData::numberRaces, 2);
    EXPECT_EQ(GameData::numberEnemies, 4);
    EXPECT_EQ(GameData::numberCheckpoints, 7) << "a lap race leaves the checkpoints alone";
    ASSERT_TRUE(arrive("Buy"));
    // Reopening reads the profile back from storage, so the check below cannot be met by a value
    // that was only held in memory.
    profiles->reopen();
    EXPECT_EQ(ProfileManager::userProfile->SelectedMap(), 0) << "the chosen level is on disk";
}

TEST_F(FrontendScenesTest, TheQuickRaceRoadWithAModeAndTheNextMapReachesTheRace) {
    load("CareerMod");
    ASSERT_TRUE(press("QuickRace"));
    EXPECT_EQ(LoadingScreen::sceneName, "QuickRace");
    ASSERT_TRUE(arrive("QuickRace"));
    frames(2);
    QuickRace* quick = find<QuickRace>();
    ASSERT_NE(quick, nullptr);
    EXPECT_EQ(GameData::selectedMode, GameData::NORMAL);
    EXPECT_EQ(quick->btnNormal->tint, QuickRace::SELECTED);
    EXPECT_EQ(quick->btnTimeTrial->tint, QuickRace::DIMMED);

    ASSERT_TRUE(press("ModeTIMETRIAL"));
    EXPECT_EQ(GameData::selectedMode, GameData::TIME_TRIAL);
    EXPECT_EQ(quick->btnTimeTrial->tint, QuickRace::SELECTED);
    EXPECT_EQ(quick->btnNormal->tint, QuickRace::DIMMED);
    EXPECT_EQ(quick->btnCheckPoint->tint, QuickRace::DIMMED);

    seconds(1); // past the first slide's lock
    ASSERT_TRUE(press("ArrowRight"));
    EXPECT_EQ(quick->index, 1);
    EXPECT_FALSE(press("Play", quick->Maps[0])) << "the panel that left the centre takes no press";
    // Half a second lets the slide end. At index 0 the row was 5, 0, 1; at index 1 it is 0, 1, 2,
    // so 5 goes and 2 comes.
    seconds(0.5f);
    EXPECT_FALSE(quick->Maps[5]->activeSelf()) << "the panel that left the row is hidden";
    EXPECT_TRUE(quick->Maps[2]->activeSelf()) << "and the next one has come in";
    ASSERT_TRUE(press("Play", quick->Maps[1]));
    EXPECT_EQ(GameData::selectedMap, GameData::CHINA);
    EXPECT_EQ(GameData::selectedMode, GameData::TIME_TRIAL);
    // A quick race carries level -1, where the career road sets the index of its level.
    EXPECT_EQ(GameData::level, -1);
    EXPECT_FLOAT_EQ(GameData::duration, 120);
    ASSERT_TRUE(arrive("Buy"));
    frames(2);
    ASSERT_TRUE(press("Play"));
    EXPECT_EQ(LoadingScreen::sceneName, "SLevel_4");
    ASSERT_TRUE(arrive("SLevel_4"));
}

TEST_F(FrontendScenesTest, EveryTopBarButtonOpensItsScene) {
    struct Case {
        const char* scene;
        const char* button;
        const char* target;
    };
    // Neighbouring rows have different targets, so a scene name left in LoadingScreen by one row
    // cannot satisfy the check of the next.
    const Case cases[] = {
        {"MainMenu", "MenuSETTING", "Setting"}, {"MainMenu", "MenuACHIVEMENTS", "Achievement"},
        {"MainMenu", "MenuSHOP", "Showroom"},   {"CareerMod", "Back", "MainMenu"},
        {"CareerMod", "TopSETTING", "Setting"}, {"CareerMod", "TopACHIVEMENTS", "Achievement"},
        {"CareerMod", "TopSHOP", "Showroom"},   {"QuickRace", "Back", "MainMenu"},
        {"QuickRace", "TopSETTING", "Setting"}, {"QuickRace", "TopACHIVEMENTS", "Achievement"},
        {"QuickRace", "TopSHOP", "Showroom"},   {"QuickRace", "Career", "CareerMod"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.scene) + " " + c.button);
        load(c.scene);
        ASSERT_TRUE(press(c.button));
        EXPECT_EQ(LoadingScreen::sceneName, c.target);
        ASSERT_NE(loadingWindow(), nullptr);
        EXPECT_TRUE(loadingWindow()->activeSelf()) << "through the loading window";
        EXPECT_TRUE(arrive(c.target));
    }
}

TEST_F(FrontendScenesTest, FreeCoinsAddTenThousandPerVideoOnEveryScreen) {
    for (const char* scene : {"MainMenu", "CareerMod", "QuickRace"}) {
        SCOPED_TRACE(scene);
        // The profile outlives the scenes, so the cash is set anew for each: 500 + 2 × 10000 =
        // 20500.
        ProfileManager::userProfile->setCash(500);
        load(scene);
        const char* name = std::string(scene) == "MainMenu" ? "MenuADDCOIN" : "TopADDCOIN";
        ASSERT_TRUE(press(name));
        ASSERT_TRUE(press(name));
        EXPECT_EQ(ProfileManager::userProfile->Cash(), 20500);
        GameObject* cash = object("Cash");
        ASSERT_NE(cash, nullptr);
        EXPECT_EQ(cash->getComponent<ui::Text>()->text, "20500");
    }
}

TEST_F(FrontendScenesTest, ALockedLevelExplainsItselfInThePlayersLanguage) {
    load("CareerMod");
    CareerMod* career = find<CareerMod>();
    // Waits out the lock of the first slide, during which the arrow is not taken; the second wait
    // lets level 1 reach the centre.
    seconds(1);
    ASSERT_TRUE(press("ArrowRight"));
    seconds(0.7f);
    GameObject* level1 = career->Maps[1];
    EXPECT_FALSE(object("Play", level1)->activeSelf());
    ASSERT_TRUE(press("Lock", level1));
    ASSERT_TRUE(career->AlertWindow->activeSelf());
    MapCM* panel = level1->getComponent<MapCM>();
    // The text counts levels from 1: the panel at index 1 waits for the level at index 0, which
    // the player knows as level 1.
    EXPECT_EQ(panel->txtMessage->text, "You must complete level: 1 to unlock!");
    EXPECT_EQ(panel->modeLabel->text, "CLASSIC RACE");
    ASSERT_TRUE(press("Close", career->AlertWindow));
    // The window must be closed here, or the last check could not tell whether the cover opened it
    // again.
    EXPECT_FALSE(career->AlertWindow->activeSelf());
    // The darkened picture of a locked level explains it as well.
    ui::Widget* cover = object("Cover", level1)->getComponent<ui::Panel>();
    const Rect2D& r = cover->canvasRect();
    Vec2 centre(r.x + r.width / 2, r.y + r.height / 2);
    // Proves that the cover's button is what a pointer meets at this point, so no other widget
    // takes the click.
    ASSERT_EQ(ui::UiSystem::get()->widgetAt(centre), object("Cover", level1)->getComponent<ui::Button>());
    // widgetAt() takes canvas coordinates but the scripted mouse takes input coordinates, hence
    // the conversion.
    Input::scripted().click(ui::UiSystem::get()->layout().toInput(centre));
    frames(2);
    EXPECT_TRUE(career->AlertWindow->activeSelf());
}

TEST_F(FrontendScenesTest, InChineseThePanelsShowTheHeldTexts) {
    HostLanguage::setLanguage("zh");
    // The host language is set first, then the manager is reset, and only then is the scene
    // loaded, so its texts are made after the switch.
    LanguageManager::resetForTests();
    load("CareerMod");
    CareerMod* career = find<CareerMod>();
    MapCM* panel = career->Maps[0]->getComponent<MapCM>();
    EXPECT_EQ(panel->modeLabel->text, "经典赛");
    EXPECT_EQ(object("Title")->getComponent<ui::Text>()->text, "职业模式");
}

TEST_F(FrontendScenesTest, TheBackKeyLeavesTheCarouselsAndExitsFromTheMainMenu) {
    for (const char* scene : {"CareerMod", "QuickRace"}) {
        SCOPED_TRACE(scene);
        load(scene);
        Input::scripted().tapKey(Key::Escape);
        frames(2);
        EXPECT_EQ(LoadingScreen::sceneName, "MainMenu");
        EXPECT_TRUE(arrive("MainMenu"));
    }
    EXPECT_FALSE(engine->quitRequested());
    // arrive() stops as soon as the menu is the current scene, so the menu gets two more frames
    // before the key.
    frames(2);
    Input::scripted().tapKey(Key::Escape);
    frames(2);
    EXPECT_FALSE(engine->quitRequested()) << "the desktop's exit flow asks first";
    EXPECT_TRUE(object("ExitWindow")->activeSelf());
}

TEST_F(FrontendScenesTest, TheQuitQuestionClosesOnEscapeAndOnReturnWithoutQuitting) {
    load("MainMenu");
    for (Key answer : {Key::Escape, Key::Return, Key::KeypadEnter}) {
        SCOPED_TRACE(static_cast<int>(answer));
        Input::scripted().tapKey(Key::Escape);
        frames(2);
        // An ASSERT, because an answer given with no question open would prove nothing. Each pass
        // also relies on the one before having closed the window.
        ASSERT_TRUE(object("ExitWindow")->activeSelf());
        Input::scripted().tapKey(answer);
        frames(2);
        EXPECT_FALSE(object("ExitWindow")->activeSelf());
        EXPECT_FALSE(engine->quitRequested());
    }
    // Return alone with no question open leaves the menu as it is.
    Input::scripted().tapKey(Key::Return);
    frames(2);
    EXPECT_FALSE(object("ExitWindow")->activeSelf());
    EXPECT_EQ(sceneName(), "MainMenu");
}

TEST_F(FrontendScenesTest, TheSplashShowsItsTitleThenLoadsTheMainMenu) {
    load("Splash");
    SplashScript* splash = find<SplashScript>();
    ASSERT_NE(splash, nullptr);
    ASSERT_NE(splash->bar, nullptr);
    seconds(1.5f);
    EXPECT_EQ(sceneName(), "Splash");
    // Still null after 1.5 s: the load has not been started while the title stands.
    EXPECT_EQ(splash->async, nullptr);
    EXPECT_TRUE(arrive("MainMenu"));
}

TEST_F(FrontendScenesTest, EveryScreenDrawsItsButtonsBigEnoughOnTheCanvas) {
    for (const char* scene : {"Splash", "MainMenu", "CareerMod", "QuickRace"}) {
        SCOPED_TRACE(scene);
        load(scene);
        Canvas2D canvas;
        canvas.begin(800, 480);
        // This pass sets the rectangles read below, in units of the 800 × 480 canvas, so the
        // bounds in the loop must match this size.
        ui::UiSystem::get()->drawTo(canvas, ui::CanvasLayout::forScreen(800, 480));
        EXPECT_GT(canvas.quadCount(), 20);
        for (ui::Button* b : GameObject::find("Canvas")->getComponentsInChildren<ui::Button>()) {
            const Rect2D& r = b->canvasRect();
            SCOPED_TRACE(b->name());
            EXPECT_GE(r.height, 48);
            if (!b->interactable) continue; // the dimmed side panels reach past the edges
            EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.width <= 800 && r.y + r.height <= 480);
        }
    }
}
