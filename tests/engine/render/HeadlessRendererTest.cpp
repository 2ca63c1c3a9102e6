/*
 * Runs a scene through the engine with a renderer that has no window. installRenderer ties the
 * renderer to the engine and makes it the one Renderer::get returns; runFrame then drives the
 * components, which reach the canvas through that same call. The frame count shows whether the
 * renderer took part in each frame.
 */
#include "engine/core/Core.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Primitives.h"
#include "engine/render/Renderer.h"

#include <gtest/gtest.h>

namespace nc {
namespace {

TEST(HeadlessRendererTest, InstallsANullRendererThatRunsTheSameScene) {
    Engine engine;
    WindowOptions o;
    o.width = 1024;
    o.height = 600;
    Renderer* r = installRenderer(engine, true, o);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(Renderer::get(), r);
    EXPECT_TRUE(r->isHeadless());
    EXPECT_TRUE(engine.headless());
    // There is no window, yet width and height still come from the options, so layout code sees
    // the requested size.
    EXPECT_EQ(r->window(), nullptr);
    EXPECT_EQ(r->width(), 1024);
    EXPECT_EQ(r->height(), 600);
    r->setFullscreen(true); // ignored
    EXPECT_FALSE(r->isFullscreen());

    GameObject* cam = GameObject::create("Camera");
    cam->addComponent<Camera>()->isMain = true;
    GameObject::create("Box")->addComponent<MeshRenderer>(primitives::box(Vec3(1)),
                                                          std::make_shared<Material>());
    auto* ps = GameObject::create("Flame")->addComponent<ParticleSystem>();
    ps->emissionRate = 120;
    // Counts the quads right after adding its own. The start value -1 tells a callback that did
    // not run from an empty canvas.
    struct Gui : Component {
        int quads = -1;
        void onGUI() override {
            Canvas2D& c = Renderer::get()->canvas();
            c.fillRect(Rect2D{0, 0, 10, 10}, Color{});
            quads = c.quadCount();
        }
    };
    auto* gui = GameObject::create("Gui")->addComponent<Gui>();
    // Three frames are 0.05 s, in which a rate of 120 a second makes about 6 particles due.
    for (int i = 0; i < 3; ++i)
        engine.runFrame(1.0f / 60.0f);
    EXPECT_EQ(gui->quads, 1) << "the canvas is cleared every frame";
    EXPECT_GT(ps->particleCount(), 0) << "particles simulate without a window";
    EXPECT_EQ(r->stats().frames, 3);
    EXPECT_EQ(r->canvas().width(), 1024);

    LogCapture log;
    // With no picture to save, the call reports failure through its result and one log message.
    EXPECT_FALSE(r->saveScreenshot("/tmp/nc_headless.png"));
    EXPECT_EQ(log.count("No screenshot"), 1);
}

TEST(HeadlessRendererTest, InstallingAgainReplacesTheRenderer) {
    Engine engine;
    installRenderer(engine, true);
    Renderer* second = installRenderer(engine, true, WindowOptions{});
    EXPECT_EQ(Renderer::get(), second);
    engine.runFrame(1.0f / 60.0f);
    // Were the first renderer still hooked into the engine, it would run beside this one; the
    // count of 1 shows that the second runs once per frame.
    EXPECT_EQ(second->stats().frames, 1) << "only one renderer runs";
}

} // namespace
} // namespace nc
