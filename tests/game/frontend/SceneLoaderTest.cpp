#include "frontend/SceneLoader.h"
#include "engine/render/Texture.h"
#include "frontend/SceneFlow.h"
#include "game/frontend/FrontendFixture.h"

using namespace nc;
using namespace nc::test;

namespace {

// Counts the frames whose GUI pass finds the loading picture up.
class CoverProbe : public Component {
public:
    int* covered = nullptr; // outlives the probe, which goes with its scene
    void onGUI() override {
        if (SceneLoader* l = SceneLoader::get(); l && l->covering()) ++*covered;
    }
};

// The run's scene loader on its surviving object, over the stand-in scenes.
struct SceneLoaderTest : FrontendTest {
    SceneLoader* loader = nullptr;

    void SetUp() override {
        FrontendTest::SetUp();
        SceneLoader::scene = "MainMenu";
        GameObject* o = GameObject::create(SceneLoader::OBJECT_NAME);
        GameObject::dontDestroyOnLoad(o);
        loader = o->addComponent<SceneLoader>();
        loader->loading = std::make_shared<Texture>(2, 2);
    }
    void TearDown() override {
        SceneLoader::scene = "MainMenu";
        FrontendTest::TearDown();
    }

    bool marker(const std::string& scene) const { return GameObject::find("Marker:" + scene) != nullptr; }
    // Whether the loading picture is there and lies over the screen's
    // full-screen button, mid-screen and in a corner (the pass draws and
    // hit-tests in the same order).
    bool pictureOnTop() const {
        if (!loader->covering()) return false;
        Canvas2D canvas;
        ui::UiSystem& pass = ui::UiSystem::install(*engine);
        pass.drawTo(canvas, ui::CanvasLayout::forScreen(800, 480));
        for (Vec2 p : {Vec2(400, 240), Vec2(4, 476)})
            if (pass.widgetAt(p)) return false;
        return true;
    }
    // A screen whose backdrop and button cover everything, as the menus' do.
    static void screen() {
        GameObject* root = GameObject::create("Canvas");
        ui::Panel* back = root->addComponent<ui::Panel>();
        back->fillParent = true;
        back->raycastTarget = true;
        ui::Button* b = GameObject::create("Button", root)->addComponent<ui::Button>();
        b->fillParent = true;
    }
};

} // namespace

TEST_F(SceneLoaderTest, TheFirstFrameShowsThePictureWhileTheFirstSceneLoads) {
    bool coveredWhileLoading = false;
    inFrame([&] { coveredWhileLoading = loader->covering() && !marker("MainMenu"); });
    EXPECT_TRUE(coveredWhileLoading);
    EXPECT_TRUE(marker("MainMenu"));
    EXPECT_FALSE(loader->covering()) << "the picture goes with the scene it covered";
    frames(10);
    EXPECT_FALSE(loader->covering());
    EXPECT_EQ(sceneName(), "MainMenu");
}

TEST_F(SceneLoaderTest, AnImmediateLoadIsShownUnderThePictureForItsOneFrame) {
    frames(2);
    screen();
    frames(1);
    EXPECT_NE(ui::UiSystem::get()->widgetAt(Vec2(400, 240)), nullptr) << "the screen's button, uncovered";
    bool shown = false;
    inFrame([&] {
        SceneFlow::loadImmediately("CareerMod");
        shown = pictureOnTop() && sceneName() == "MainMenu";
    });
    EXPECT_TRUE(shown) << "over the screen being left, in the frame before the new one is built";
    EXPECT_TRUE(marker("CareerMod"));
    EXPECT_FALSE(loader->covering());
}

TEST_F(SceneLoaderTest, ALoadingWindowsLoadIsCoveredUntilTheSceneArrives) {
    frames(2);
    screen();
    GameObject* window = loadingWindow();
    int covered = 0;
    GameObject::create("Probe")->addComponent<CoverProbe>()->covered = &covered;
    frames(3);
    EXPECT_EQ(covered, 0) << "no load, no picture";
    inFrame([&] { SceneFlow::changeScene(window, "Setting"); });
    for (int i = 0; i < 10 && !marker("Setting"); ++i)
        engine->runFrame(FRAME);
    EXPECT_TRUE(marker("Setting"));
    EXPECT_GE(covered, 1) << "the frames of the load showed the picture";
    EXPECT_FALSE(loader->covering());
}
