#include "engine/render/Window.h"

#include "engine/core/Log.h"

#include "engine/render/gl/GL.h"
#include <SDL.h>
#include <algorithm>

namespace nc {

bool Window::displayAvailable() {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    // With no display SDL falls back to drawing off screen, where nobody
    // would see the game; that counts only when it was asked for by name.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    // These two SDL drivers show nothing on a screen. They pass the test below only if
    // SDL_VIDEODRIVER names exactly the driver in use.
    bool invisible = driver && (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0);
    bool any = SDL_GetNumVideoDisplays() > 0 && (!invisible || (asked && SDL_strcmp(asked, driver) == 0));
    // SDL counts subsystem initialisations, so this undoes only the one above and leaves an
    // already open window running.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return any;
}

Window::Window() = default;
Window::~Window() {
    close();
}

bool Window::open(const WindowOptions& options) {
    if (window_) return true;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        Log::error(std::string("Cannot open a window: ") + SDL_GetError());
        return false;
    }
    videoInit_ = true;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, gl::EMBEDDED_GL ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                        gl::EMBEDDED_GL ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // The scene is drawn into our own targets; the window only shows the result.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);

    // In a browser the page sizes the canvas in pixels itself (the pixel
    // ratio capped), so SDL is not to scale it again.
    Uint32 flags = SDL_WINDOW_OPENGL | (gl::EMBEDDED_GL ? 0u : static_cast<Uint32>(SDL_WINDOW_ALLOW_HIGHDPI));
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    int w = options.width > 0 ? options.width : 800;
    int h = options.height > 0 ? options.height : 480;
    // A size remembered from a bigger display still fits this one.
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
        w = std::min(w, usable.w);
        h = std::min(h, usable.h);
    }
    window_ =
        SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (!window_) {
        Log::error(std::string("Cannot open a window: ") + SDL_GetError());
        close();
        return false;
    }
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        Log::error(std::string("Cannot create an OpenGL 3.3 core context: ") + SDL_GetError());
        close();
        return false;
    }
    SDL_GL_MakeCurrent(window_, context_);
    if (!gl::EMBEDDED_GL && gl::versionTimesTen() < 33) {
        Log::error("OpenGL 3.3 is needed; the driver offers " + std::to_string(gl::versionTimesTen() / 10) +
                   "." + std::to_string(gl::versionTimesTen() % 10));
        close();
        return false;
    }
    restoreW_ = w;
    restoreH_ = h;
    SDL_GetWindowPosition(window_, &restoreX_, &restoreY_);
    setFullscreen(options.fullscreen);
    setVsync(options.vsync);
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    Log::info(std::string("OpenGL ") + reinterpret_cast<const char*>(glGetString(GL_VERSION)) + " on " +
              (renderer ? renderer : "?"));
    return true;
}

void Window::close() {
    // Released in reverse order of creation, context before window before video. Each step is
    // guarded and resets its member, so partial opens and repeated calls both work.
    if (context_) {
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
        context_ = nullptr;
    }
    if (window_) {
        SDL_DestroyWindow(window_);
        window_ = nullptr;
    }
    if (videoInit_) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        videoInit_ = false;
    }
}

void Window::setFullscreen(bool fullscreen) {
    if (!window_ || fullscreen == fullscreen_) return;
    if (fullscreen) {
        // The full-screen flag of SDL asks the window manager; with none the
        // window keeps its size while SDL reports the display's, and the
        // picture is cropped. Moving and sizing the window ourselves works
        // either way.
        SDL_Rect display;
        int index = SDL_GetWindowDisplayIndex(window_);
        if (SDL_GetDisplayBounds(index < 0 ? 0 : index, &display) != 0) {
            Log::warning(std::string("Cannot switch full screen: ") + SDL_GetError());
            return;
        }
        SDL_GetWindowPosition(window_, &restoreX_, &restoreY_);
        SDL_GetWindowSize(window_, &restoreW_, &restoreH_);
        framed_ = hasFrame();
        SDL_SetWindowBordered(window_, SDL_FALSE);
        if (framed_) awaitFrame(false);
        SDL_SetWindowPosition(window_, display.x, display.y);
        SDL_SetWindowSize(window_, display.w, display.h);
        SDL_RaiseWindow(window_);
    } else {
        SDL_SetWindowBordered(window_, SDL_TRUE);
        if (framed_) awaitFrame(true);
        SDL_SetWindowSize(window_, restoreW_, restoreH_);
        SDL_SetWindowPosition(window_, restoreX_, restoreY_);
    }
    fullscreen_ = fullscreen;
}

bool Window::hasFrame() const {
    int top = 0, left = 0, bottom = 0, right = 0;
    return SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) == 0 &&
           (top > 0 || left > 0 || bottom > 0 || right > 0);
}

// SDL places a window by its client area, taking off the frame the window
// manager last reported; after the frame is added or removed the manager
// reports the new one a moment later. Placing the window before that puts
// it off by the old frame (a title bar lower on every return from full
// screen), so wait for the report, but not for long.
void Window::awaitFrame(bool framed) {
    constexpr Uint32 LONGEST_MS = 500;
    const Uint32 start = SDL_GetTicks();
    while (hasFrame() != framed && SDL_GetTicks() - start < LONGEST_MS) {
        SDL_PumpEvents();
        SDL_Delay(2);
    }
}

void Window::setSize(int width, int height) {
    if (!window_ || width <= 0 || height <= 0) return;
    // In full screen the size is only remembered, and takes effect when full screen is left.
    restoreW_ = width;
    restoreH_ = height;
    if (!fullscreen_) SDL_SetWindowSize(window_, width, height);
}

void Window::windowedSize(int& width, int& height) const {
    // Asks SDL while windowed, because dragging the border does not update the remembered size.
    if (window_ && !fullscreen_) {
        SDL_GetWindowSize(window_, &width, &height);
        return;
    }
    width = restoreW_;
    height = restoreH_;
}

void Window::setTitle(const std::string& title) {
    if (window_) SDL_SetWindowTitle(window_, title.c_str());
}

VsyncMode Window::setVsync(bool vsync) {
    if (!window_) return vsync_ = VsyncMode::Off;
    if (!vsync) {
        SDL_GL_SetSwapInterval(0);
        return vsync_ = VsyncMode::Off;
    }
    // Tries adaptive sync first (-1: a late frame is swapped at once instead of waiting for the
    // next refresh), then plain vsync, then off. Drivers may refuse either, so the result tells
    // which mode was really obtained.
    if (SDL_GL_SetSwapInterval(-1) == 0) return vsync_ = VsyncMode::Adaptive;
    if (SDL_GL_SetSwapInterval(1) == 0) return vsync_ = VsyncMode::On;
    return vsync_ = VsyncMode::Off;
}

int Window::refreshRate() const {
    SDL_DisplayMode mode;
    // A result of 0 means the rate is unknown; SDL itself also reports 0 for an unspecified rate,
    // so callers must not divide by it unchecked.
    if (!window_ || SDL_GetWindowDisplayMode(window_, &mode) != 0) return 0;
    return mode.refresh_rate;
}

int Window::width() const {
    int w = 0, h = 0;
    // Window coordinates, not pixels: on a display scaled by 2, a width of 800 here can be 1600 in
    // drawableSize().
    if (window_) SDL_GetWindowSize(window_, &w, &h);
    return w;
}

int Window::height() const {
    int w = 0, h = 0;
    if (window_) SDL_GetWindowSize(window_, &w, &h);
    return h;
}

void Window::drawableSize(int& width, int& height) const {
    // Zeroed first so that callers get 0x0 when there is no window.
    width = height = 0;
    if (window_) SDL_GL_GetDrawableSize(window_, &width, &height);
}

void Window::swap() {
    if (window_) SDL_GL_SwapWindow(window_);
}

} // namespace nc
