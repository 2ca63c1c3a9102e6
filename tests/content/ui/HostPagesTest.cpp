/*
 * Drives the sponsor break and the privacy page through the menu scenes with clicks, the Escape
 * key and stepped frames, and checks when coins are paid, which handler runs and which screen has
 * the input. A test loads a scene, opens a page through a button, ShowRoom or ADManager, steps
 * short of or past SponsorBreak::LENGTH, then reads the profile's cash or its own counters. Pages
 * are looked up by object name, so a null result stands for a closed page. The video mode belongs
 * to the shared ADManager, so the fixture has to put it back after each test.
 */
#include "content/SceneTestFixture.h"
#include "content/ui/PrivacyPage.h"
#include "content/ui/SponsorBreak.h"
#include "data/ProfileManager.h"
#include "engine/core/Core.h"
#include "engine/input/Input.h"
#include "engine/platform/ADManager.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/ui/Ui.h"
#include "frontend/MainMenu.h"
#include "garage/ShowRoom.h"

#include <gtest/gtest.h>

using namespace nc;
using content::PrivacyPage;
using content::SponsorBreak;

namespace {

// The sponsor break and the privacy page in the game's own scenes, with the
// break playing as it does for a player (not --ads instant).
struct HostPagesTest : test::SceneTest {
    HostPagesTest() : SceneTest({.tag = "host-pages", .english = true}) {}
    void SetUp() override {
        SceneTest::SetUp();
        ADManager::instance().setVideoMode(ADManager::VideoMode::Break);
    }
    void TearDown() override {
        ADManager::instance().setVideoMode(ADManager::VideoMode::Instant);
        SceneTest::TearDown();
    }

    // Adding 0.5 before the cast rounds to the nearest frame count. With a FRAME of 1/60, 1.1 s
    // becomes 66 frames even if the float quotient comes out just below 66.
    void seconds(float s) { frames(static_cast<int>(s / FRAME + 0.5f)); }
    // A failed ASSERT leaves only this function, so the calling test would carry on in the old
    // scene.
    void load(const std::string& scene) {
        ASSERT_TRUE(engine->scenes().loadScene(scene));
        frames(3);
    }
    // False means that there is no such button, that it is inactive, or that the click did not
    // succeed. Tests expect false to show that a page covers the menu.
    bool press(const std::string& name, GameObject* under = nullptr) {
        ui::Button* b = button(name, under);
        return b && b->gameObject()->activeInHierarchy() && clickMiddle(b);
    }
    // Looked up anew on each call, so no test keeps a pointer to a break that has been destroyed.
    static GameObject* reel() { return GameObject::find("SponsorBreak"); }
    static int cash() { return ProfileManager::userProfile->Cash(); }
    // Reads the label rather than the profile, which shows whether the menu was refreshed after a
    // grant. The fallback text turns a missing menu or label into a failed comparison instead of a
    // null dereference.
    std::string cashShown() const {
        MainMenu* menu = engine->scenes().activeScene()->findComponent<MainMenu>();
        return menu && menu->m_TxtCash ? menu->m_TxtCash->text : "(no wallet)";
    }
};

} // namespace

TEST_F(HostPagesTest, FreeCoinsComeOnlyAfterTheWholeBreak) {
    ProfileManager::userProfile->setCash(500);
    load("MainMenu");
    ASSERT_TRUE(press("MenuADDCOIN"));
    ASSERT_NE(reel(), nullptr);
    EXPECT_TRUE(ADManager::instance().pageShowing());
    EXPECT_FALSE(press("MenuADDCOIN")) << "the break covers the menu";
    // One second short of the end nothing may be paid yet; the 1.1 s further down cross the end
    // with a tenth of a second to spare.
    seconds(SponsorBreak::LENGTH - 1);
    EXPECT_EQ(cash(), 500);
    ASSERT_NE(reel(), nullptr);
    seconds(1.1f);
    EXPECT_EQ(reel(), nullptr);
    EXPECT_EQ(cash(), 10500);
    EXPECT_EQ(cashShown(), "10500");
    EXPECT_FALSE(ADManager::instance().pageShowing());
}

TEST_F(HostPagesTest, ClosingEarlyGrantsNothingAndCallsTheSkipHandler) {
    load("MainMenu");
    int watched = 0, skipped = 0;
    ADManager::instance().showVideo([&] { ++watched; }, [&] { ++skipped; });
    frames(1);
    ASSERT_NE(reel(), nullptr);
    seconds(10);
    ASSERT_TRUE(press("Close", reel()));
    EXPECT_EQ(reel(), nullptr);
    EXPECT_EQ(skipped, 1);
    // Running on for a full length shows that the closed break leaves no countdown behind that
    // could still call the watched handler.
    seconds(SponsorBreak::LENGTH);
    EXPECT_EQ(watched, 0);

    // The back key closes it too, and does not reach the menu's exit flow.
    ProfileManager::userProfile->setCash(500);
    ASSERT_TRUE(press("MenuADDCOIN"));
    seconds(2);
    Input::scripted().tapKey(Key::Escape);
    frames(2);
    EXPECT_EQ(reel(), nullptr);
    EXPECT_FALSE(object("ExitWindow")->activeSelf());
    // Goes past the moment the grant would have come, so an unchanged 500 means refused and not
    // merely pending.
    seconds(SponsorBreak::LENGTH);
    EXPECT_EQ(cash(), 500);
}

TEST_F(HostPagesTest, TheBackKeyThatClosesTheBreakStaysOnTheScreenUnderIt) {
    // Each of these screens goes back on Escape; over a break the key is the break's.
    for (const char* scene : {"Showroom", "Buy", "Setting", "Achievement", "CareerMod", "QuickRace"}) {
        SCOPED_TRACE(scene);
        load(scene);
        int watched = 0, skipped = 0;
        ADManager::instance().showVideo([&] { ++watched; }, [&] { ++skipped; });
        frames(1);
        ASSERT_NE(reel(), nullptr);
        seconds(2);
        Input::scripted().tapKey(Key::Escape);
        frames(2);
        EXPECT_EQ(reel(), nullptr);
        EXPECT_EQ(skipped, 1);
        seconds(3); // long enough for a back action's loading picture and scene change
        EXPECT_EQ(sceneName(), scene);
        EXPECT_EQ(watched, 0);

        // With the break gone, the same key is the screen's again.
        Input::scripted().tapKey(Key::Escape);
        // The same wait as above now has to be enough to leave the scene, which shows that the
        // first one was long enough to catch a leaked key.
        seconds(3);
        EXPECT_NE(sceneName(), scene);
    }
}

TEST_F(HostPagesTest, TheBreakCountsRealTimeAndEndsWithItsScene) {
    load("MainMenu");
    int watched = 0;
    ADManager::instance().showVideo([&] { ++watched; });
    Time::setTimeScale(0); // a paused game does not hold the break
    seconds(SponsorBreak::LENGTH + 0.1f);
    Time::setTimeScale(1);
    EXPECT_EQ(watched, 1);

    ADManager::instance().showVideo([&] { ++watched; });
    seconds(3);
    load("Setting"); // leaving the screen ends the break unwatched
    seconds(SponsorBreak::LENGTH);
    // Still the 1 from the first break; 2 would mean that the second one ran to its end after its
    // scene was left.
    EXPECT_EQ(watched, 1);
    EXPECT_FALSE(ADManager::instance().pageShowing());
}

TEST_F(HostPagesTest, TheShowroomsFreeCoinsPlayTheBreakToo) {
    // Starting from 0 makes the final balance equal to the grant itself.
    ProfileManager::userProfile->setCash(0);
    load("Showroom");
    ShowRoom* room = engine->scenes().activeScene()->findComponent<ShowRoom>();
    ASSERT_NE(room, nullptr);
    // Calls the handler directly, so this covers what ShowRoom does with the click and not the
    // button's place on the screen.
    room->OnClick("WATCH");
    frames(1);
    ASSERT_NE(reel(), nullptr);
    seconds(SponsorBreak::LENGTH + 0.1f);
    EXPECT_EQ(cash(), ShowRoom::FREE_COINS);
}

TEST_F(HostPagesTest, ThePrivacyPageSaysWhereTheSaveIsAndCloses) {
    load("MainMenu");
    ASSERT_TRUE(press("Privacy"));
    GameObject* page = GameObject::find("PrivacyPage");
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->getComponent<PrivacyPage>()->m_TxtPath->text,
              PreferenceStore::instance().path().string());
    EXPECT_FALSE(press("Privacy")) << "the page covers the menu";
    ASSERT_TRUE(press("Close", page));
    // Searched by name again, because page may point to a destroyed object by now.
    EXPECT_EQ(GameObject::find("PrivacyPage"), nullptr);

    ASSERT_TRUE(press("Privacy"));
    ASSERT_NE(GameObject::find("PrivacyPage"), nullptr);
    Input::scripted().tapKey(Key::Escape);
    frames(2);
    EXPECT_EQ(GameObject::find("PrivacyPage"), nullptr);
    EXPECT_FALSE(object("ExitWindow")->activeSelf()) << "the key closed the page, not the game";
}
