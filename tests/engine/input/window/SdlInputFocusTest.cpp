// Keyboard focus in real windows with no window manager (run under Xvfb;
// skipped without a display).
#include "engine/input/InputState.h"
#include "engine/input/SdlInput.h"

#include <SDL.h>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>

namespace nc {
namespace {

// Polls the input for at most two seconds, until `focused` has the keyboard.
bool focusReaches(SdlInput& input, InputState& state, SDL_Window* focused) {
    for (int i = 0; i < 200; ++i) {
        input.poll(state);
        if (SDL_GetKeyboardFocus() == focused) return true;
        SDL_Delay(10);
    }
    return false;
}

TEST(WindowedInputFocus, TheGameWindowTakesTheKeysBackWhenShownAndWhenClicked) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no DISPLAY; run under xvfb-run";
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (driver && std::strcmp(driver, "x11") != 0) GTEST_SKIP() << "not the X11 video driver";
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    std::string error;
    std::unique_ptr<SdlInput> input = SdlInput::create(error);
    ASSERT_NE(input, nullptr) << error;
    InputState state;

    SDL_Window* game = SDL_CreateWindow("game", 0, 0, 200, 120, SDL_WINDOW_SHOWN);
    ASSERT_NE(game, nullptr) << SDL_GetError();
    input->setWindow(game);
    EXPECT_TRUE(focusReaches(*input, state, game)) << "a new window has the keys";

    // Another window takes the keyboard and closes; with no window manager
    // the keys go to nobody.
    SDL_Window* other = SDL_CreateWindow("other", 220, 0, 100, 80, SDL_WINDOW_SHOWN);
    ASSERT_NE(other, nullptr) << SDL_GetError();
    SDL_SetWindowInputFocus(other);
    ASSERT_TRUE(focusReaches(*input, state, other));
    SDL_DestroyWindow(other);
    ASSERT_TRUE(focusReaches(*input, state, nullptr));

    SDL_Event click{};
    click.type = SDL_MOUSEBUTTONDOWN;
    click.button.windowID = SDL_GetWindowID(game);
    click.button.button = SDL_BUTTON_LEFT;
    click.button.state = SDL_PRESSED;
    click.button.x = 20;
    click.button.y = 20;
    input->handleEvent(click, state);
    EXPECT_TRUE(focusReaches(*input, state, game)) << "a click on the game gives it the keys";

    SDL_DestroyWindow(game);
    input.reset();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

} // namespace
} // namespace nc
