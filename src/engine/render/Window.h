#pragma once

#include <string>

struct SDL_Window;

namespace nc {

struct WindowOptions {
    int width = 800;
    int height = 480;
    bool fullscreen = false; // desktop-sized full screen
    bool resizable = true;
    bool vsync = false;  // on: adaptive sync where the driver has it, else plain sync
    bool hidden = false; // create the window without showing it (off-screen tests)
    std::string title = "Nitro Circuit";
};

// The game window with its OpenGL 3.3 core context, on SDL2.
class Window {
public:
    Window();
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Opens the window and makes its context current; false (logged) when
    // there is no display or no OpenGL 3.3.
    bool open(const WindowOptions& options);
    void close();
    bool isOpen() const { return window_ != nullptr; }

    void setFullscreen(bool fullscreen);
    bool isFullscreen() const { return fullscreen_; }
    // Window size in screen coordinates; leaves full screen when asked to.
    void setSize(int width, int height);
    void setTitle(const std::string& title);
    void setVsync(bool vsync);

    // Size of the window and of its drawable area in pixels (equal unless
    // the display scales).
    int width() const;
    int height() const;
    void drawableSize(int& width, int& height) const;

    void swap();
    SDL_Window* sdlWindow() const { return window_; }
    void* glContext() const { return context_; }

private:
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool fullscreen_ = false;
    bool videoInit_ = false;
};

} // namespace nc
