#pragma once

#include "engine/core/EngineSystem.h"
#include "engine/render/Canvas2D.h"
#include "engine/render/Window.h"

#include <string>

namespace nc {

class Engine;

// What the last frame cost.
struct RenderStats {
    int drawCalls = 0;
    int triangles = 0;
    int meshesDrawn = 0;  // summed over cameras
    int meshesCulled = 0; // outside a camera's view or draw distance
    int cameras = 0;
    int particles = 0;
    long frames = 0; // frames presented since start
};

// The renderer service: draws the scenes' cameras, meshes, lights, sky, fog,
// particles, 3D text and trails in render(), the 2D canvas over them, and
// presents in endFrame(). Two backends: OpenGL in a window and a headless
// one that draws nothing. Scenes and components are the same either way;
// particles and trails simulate in their own components.
//
// Set up with installRenderer(); reach with Renderer::get(). A windowed run:
//
//     Engine engine;
//     Renderer* r = installRenderer(engine, headless, WindowOptions{});
//     while (!engine.quitRequested()) engine.runFrame(dt); // input polls SDL events
//     r->saveScreenshot("shot.png");                        // the last frame
//
// SDL events are not polled here: the input system does that each frame
// (the window needs it to stay responsive and to report resizes). Canvas
// coordinates are drawable pixels, which can differ from window (mouse)
// coordinates on scaled displays: see Window::drawableSize.
class Renderer : public EngineSystem {
public:
    // Systems of lower order run first; the renderer presents last.
    static constexpr int SYSTEM_ORDER = 1000;

    // The engine's renderer, or null when none was installed.
    static Renderer* get();

    virtual bool isHeadless() const = 0;
    // The window, or null headless.
    virtual Window* window() { return nullptr; }
    // Size of the image in pixels: the window's drawable area, or the
    // configured size headless.
    virtual int width() const = 0;
    virtual int height() const = 0;
    // Full screen on or off (F11, --fullscreen); ignored headless.
    void setFullscreen(bool fullscreen);
    bool isFullscreen();

    // The 2D layer of the current frame (the GUI draws here).
    Canvas2D& canvas() { return canvas_; }

    // Writes the last presented frame (scene, effects and 2D layer) as PNG.
    // False, logged, when headless or before the first frame.
    virtual bool saveScreenshot(const std::string& path) = 0;

    const RenderStats& stats() const { return stats_; }

protected:
    Canvas2D canvas_;
    RenderStats stats_;
};

// Installs the renderer as an engine service and system. Headless installs
// the null backend; otherwise opens the window, falling back to the null
// backend (logged) when no window or OpenGL 3.3 context can be had. Sets
// the engine's headless flag to match. Installing again replaces the
// previous renderer.
Renderer* installRenderer(Engine& engine, bool headless, const WindowOptions& options = {});

} // namespace nc
