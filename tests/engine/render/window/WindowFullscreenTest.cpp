// Full screen in a real window (run under Xvfb, as the other windowed render
// tests; skipped without a display), with no window manager and with one.
#include "engine/core/Engine.h"
#include "engine/render/Renderer.h"

#include <SDL.h>
#include <cstdlib>
#include <gtest/gtest.h>

namespace nc {
namespace {

// Lets the X server and SDL agree on the window's new size (a loaded
// machine can take a while), for at most two seconds.
void settle(Window& window, int width) {
    for (int i = 0; i < 200; ++i) {
        SDL_PumpEvents();
        int w = 0, h = 0;
        window.drawableSize(w, h);
        if (w == width && i >= 5) return;
        SDL_Delay(10);
    }
}

TEST(WindowedRenderFullScreen, CoversTheDisplayAndTheSecondPressRestores) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no DISPLAY; run under xvfb-run";
    Engine engine;
    WindowOptions o;
    o.width = 320;
    o.height = 192;
    Renderer* renderer = installRenderer(engine, false, o);
    ASSERT_NE(renderer, nullptr);
    if (renderer->isHeadless()) GTEST_SKIP() << "no OpenGL 3.3 window on this display";
    Window* window = renderer->window();
    SDL_Rect display;
    ASSERT_EQ(SDL_GetDisplayBounds(0, &display), 0);

    renderer->setFullscreen(true);
    settle(*window, display.w);
    engine.runFrame(1.0f / 60);
    EXPECT_TRUE(renderer->isFullscreen());
    // The picture is the display's size, and so is the window it is shown in.
    EXPECT_EQ(renderer->width(), display.w);
    EXPECT_EQ(renderer->height(), display.h);
    EXPECT_EQ(window->width(), display.w);
    int w = 0, h = 0;
    window->windowedSize(w, h);
    EXPECT_EQ(w, 320); // what the second press goes back to
    EXPECT_EQ(h, 192);

    renderer->setFullscreen(false);
    settle(*window, 320);
    engine.runFrame(1.0f / 60);
    EXPECT_FALSE(renderer->isFullscreen());
    EXPECT_EQ(renderer->width(), 320);
    EXPECT_EQ(renderer->height(), 192);
}

// The window manager's frame round the window, false after two seconds without one.
bool framed(Window& window) {
    for (int i = 0; i < 200; ++i) {
        SDL_PumpEvents();
        int top = 0, left = 0, bottom = 0, right = 0;
        if (SDL_GetWindowBordersSize(window.sdlWindow(), &top, &left, &bottom, &right) == 0 && top > 0)
            return true;
        SDL_Delay(10);
    }
    return false;
}

// Lets the window manager finish moving the window: the place has held for
// a tenth of a second, or two seconds have gone.
SDL_Point settledPlace(Window& window) {
    SDL_Point last{-99999, -99999};
    int steady = 0;
    for (int i = 0; i < 200 && steady < 10; ++i) {
        SDL_PumpEvents();
        SDL_Point p;
        SDL_GetWindowPosition(window.sdlWindow(), &p.x, &p.y);
        steady = p.x == last.x && p.y == last.y ? steady + 1 : 0;
        last = p;
        SDL_Delay(10);
    }
    return last;
}

TEST(WindowedRenderFullScreen, UnderAWindowManagerTheWindowComesBackWhereItWas) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no DISPLAY; run under xvfb-run";
    Engine engine;
    WindowOptions o;
    o.width = 320;
    o.height = 192;
    Renderer* renderer = installRenderer(engine, false, o);
    ASSERT_NE(renderer, nullptr);
    if (renderer->isHeadless()) GTEST_SKIP() << "no OpenGL 3.3 window on this display";
    Window* window = renderer->window();
    if (!framed(*window)) GTEST_SKIP() << "no window manager frames the window";
    SDL_Rect display;
    ASSERT_EQ(SDL_GetDisplayBounds(0, &display), 0);
    const SDL_Point home = settledPlace(*window);

    for (int trip = 0; trip < 4; ++trip) {
        SCOPED_TRACE(trip);
        renderer->setFullscreen(true);
        settle(*window, display.w);
        SDL_Point full = settledPlace(*window);
        EXPECT_EQ(full.x, display.x) << "the picture starts at the display's corner";
        EXPECT_EQ(full.y, display.y);
        renderer->setFullscreen(false);
        settle(*window, 320);
        SDL_Point back = settledPlace(*window);
        EXPECT_EQ(back.x, home.x);
        ASSERT_EQ(back.y, home.y);
        EXPECT_EQ(window->width(), 320);
        EXPECT_EQ(window->height(), 192);
    }
}

} // namespace
} // namespace nc
