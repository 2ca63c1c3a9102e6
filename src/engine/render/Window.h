#pragma once

#include <string>

struct SDL_Window;

namespace nc {

struct WindowOptions {
    int width = 800;
    int height = 480;
    bool fullscreen = false; // desktop-sized full screen
    bool resizable = true;
    bool vsync = true;   // adaptive sync where the driver has it, else plain sync
    bool hidden = false; // create the window without showing it (off-screen tests)
    std::string title = "Nitro Circuit";
};

// What the swap does about the display's refresh.
enum class VsyncMode { Off, On, Adaptive };

// The game window with its OpenGL 3.3 core context, on SDL2.
class Window {
public:
    // Whether a video display can be reached at all (false: no X server or
    // Wayland compositor, DISPLAY unset).
    static bool displayAvailable();

    Window();
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Opens the window and makes its context current; false (logged) when
    // there is no display or no OpenGL 3.3.
    bool open(const WindowOptions& options);
    void close();
    bool isOpen() const { return window_ != nullptr; }

    // Desktop full screen as a borderless window over the whole display:
    // the display's mode is left alone, and it works with no window manager
    // to obey a full-screen request. Off again restores the window's size
    // and place from before.
    void setFullscreen(bool fullscreen);
    bool isFullscreen() const { return fullscreen_; }
    // Window size in screen coordinates. In full screen it is the size the
    // window gets back when full screen is left.
    void setSize(int width, int height);
    // The size the window has, or had before full screen.
    void windowedSize(int& width, int& height) const;
    void setTitle(const std::string& title);
    // Asks for sync (adaptive first) or none; returns what the driver took.
    VsyncMode setVsync(bool vsync);
    VsyncMode vsync() const { return vsync_; }
    // The display's refresh rate in hertz, 0 when it does not say.
    int refreshRate() const;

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
    VsyncMode vsync_ = VsyncMode::Off;
    bool hasFrame() const;
    void awaitFrame(bool framed);

    // Where the window was before full screen, and whether a window manager
    // drew a frame round it.
    int restoreX_ = 0, restoreY_ = 0, restoreW_ = 800, restoreH_ = 480;
    bool framed_ = false;
};

} // namespace nc
