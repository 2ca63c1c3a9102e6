#include <SDL.h>
#include <emscripten/emscripten.h>

// The page sizes the canvas to its viewport (in pixels: the CSS size times the
// device pixel ratio, capped where drawing would cost too much) and tells the
// game, which then draws and lays out its 800 × 480 canvas at that size.
extern "C" EMSCRIPTEN_KEEPALIVE void nc_web_canvas_size(int width, int height) {
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    if (window && width > 0 && height > 0) SDL_SetWindowSize(window, width, height);
}
