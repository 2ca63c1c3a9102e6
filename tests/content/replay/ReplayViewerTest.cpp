#include "content/SceneTestFixture.h"
#include "content/replay/ReplayDirector.h"
#include "content/scenes/RaceScene.h"
#include "engine/core/Core.h"

#include <gtest/gtest.h>

using namespace nc;

namespace {

struct ReplayViewerTest : test::SceneTest {
    ReplayViewerTest() : SceneTest({.tag = "viewer", .seed = 4, .english = true}) {}
};

} // namespace

// A replay with nothing in it shows no still city with no way out: it ends
// at once, and a run with no window stops.
TEST_F(ReplayViewerTest, AReplayWithNoFramesEndsAtOnce) {
    auto empty = std::make_shared<Replay>();
    empty->map = 0;
    empty->begin(std::vector<Replay::Car>(1), 0);
    content::raceSceneOptions().replay = empty;
    ASSERT_TRUE(engine->scenes().loadScene("SLevel_0"));
    frames(3);
    EXPECT_TRUE(engine->quitRequested());
    EXPECT_EQ(sceneName(), "MainMenu");
    EXPECT_EQ(Time::timeScale(), 1.0f);
}
