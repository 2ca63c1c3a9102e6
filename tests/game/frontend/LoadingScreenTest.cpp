/*
 * Checks that activating the loading window starts an asynchronous load of the scene named in the
 * static LoadingScreen::sceneName, and how that load ends. Each test sets the name first, then
 * activates the window, then runs frames, since the load advances frame by frame. The window lives
 * in the scene being left and goes with it.
 */
#include "game/frontend/ScreensFixture.h"

using namespace nc;
using namespace nc::test;

namespace {
struct LoadingScreenTest : ScreensTest {
    void SetUp() override {
        ScreensTest::SetUp();
        buildScene();
        buildScreens();
        engine->runFrame(FRAME);
        registerScenes(true);
    }
};
} // namespace

TEST_F(LoadingScreenTest, ActivatingTheWindowLoadsItsSceneWithProgressOnTheBar) {
    // Reads the bar after the window's frame update, in every frame of the race scene.
    struct BarWatch : Component {
        ui::Image* bar = nullptr;
        std::vector<float>* seen = nullptr;
        // lateUpdate comes after the frame's updates, so it records the value the window has just
        // set. The watch belongs to the old scene and stops recording when that goes.
        void lateUpdate() override { seen->push_back(bar->fillAmount); }
    };
    std::vector<float> seen;
    BarWatch* watch = GameObject::create("Watch")->addComponent<BarWatch>();
    watch->bar = bar;
    watch->seen = &seen;
    LogCapture log;
    LoadingScreen::sceneName = "Showroom";
    engine->scenes().registerScene("Showroom", [](Scene&) { GameObject::create("Marker:Showroom"); });
    loading->setActive(true);
    EXPECT_NE(loading->getComponent<LoadingScreen>()->async, nullptr)
        << "the window starts loading as it opens";
    EXPECT_TRUE(log.contains("start loading"));
    // An own reference keeps the operation readable once the window is gone; a use count of 1 at
    // the end means this is the last one left.
    std::shared_ptr<AsyncOperation> held = loading->getComponent<LoadingScreen>()->async;
    for (int i = 0; i < 6 && sceneName() != "Showroom"; ++i)
        engine->runFrame(FRAME);
    EXPECT_EQ(sceneName(), "Showroom");
    EXPECT_NE(GameObject::find("Marker:Showroom"), nullptr);
    // Two frames are recorded in the old scene, 0 and then 0.5; the scene changes before the bar
    // could show 1.
    EXPECT_EQ(seen, (std::vector<float>{0.0f, 0.5f})) << "the bar follows the load's progress";
    EXPECT_EQ(held.use_count(), 1) << "the window and its waiting routine let go of the load exactly once";
    EXPECT_TRUE(held->isDone());
    EXPECT_EQ(LoadingScreen::sceneName, "Showroom") << "the name is kept for the next scene";
}

TEST_F(LoadingScreenTest, AWindowWithoutABarStillLoads) {
    loading->getComponent<LoadingScreen>()->bar = nullptr;
    LoadingScreen::sceneName = "SLevel_1";
    loading->setActive(true);
    for (int i = 0; i < 5; ++i)
        engine->runFrame(FRAME);
    EXPECT_EQ(sceneName(), "SLevel_1");
}

TEST_F(LoadingScreenTest, AnEmptyNameLoadsNothingAndAnUnknownOneClosesTheWindow) {
    LoadingScreen::sceneName = "";
    loading->setActive(true);
    for (int i = 0; i < 5; ++i)
        engine->runFrame(FRAME);
    EXPECT_EQ(sceneName(), "");
    EXPECT_EQ(loading->getComponent<LoadingScreen>()->async, nullptr);
    // Hidden again so that the setActive(true) below is a new activation and picks up the new
    // name.
    loading->setActive(false);

    LogCapture log;
    LoadingScreen::sceneName = "Nowhere";
    loading->setActive(true);
    for (int i = 0; i < 3; ++i)
        engine->runFrame(FRAME);
    EXPECT_EQ(sceneName(), "");
    EXPECT_FALSE(loading->activeSelf()) << "the player is not left behind a window that never finishes";
    EXPECT_TRUE(log.contains("no scene \"Nowhere\""));
}

// One frame leaves the first load under way. Reopening the window keeps the operation it already
// has, so the name changed to SLevel_4 in between has no effect and SLevel_2 is what loads.
TEST_F(LoadingScreenTest, ShowingTheWindowAgainDoesNotStartASecondLoad) {
    LoadingScreen::sceneName = "SLevel_2";
    loading->setActive(true);
    engine->runFrame(FRAME);
    auto first = loading->getComponent<LoadingScreen>()->async;
    ASSERT_NE(first, nullptr);
    loading->setActive(false);
    LoadingScreen::sceneName = "SLevel_4";
    loading->setActive(true);
    EXPECT_EQ(loading->getComponent<LoadingScreen>()->async, first);
    for (int i = 0; i < 5; ++i)
        engine->runFrame(FRAME);
    EXPECT_EQ(sceneName(), "SLevel_2");
}
