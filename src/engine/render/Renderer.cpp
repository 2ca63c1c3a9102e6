#include "engine/render/Renderer.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/gl/GLRenderer.h"

#include <memory>

namespace nc {

namespace {

// Draws nothing; keeps the canvas's size and queue so GUI code runs the same.
class NullRenderer : public Renderer {
public:
    explicit NullRenderer(const WindowOptions& options)
        : width_(options.width > 0 ? options.width : 800),
          height_(options.height > 0 ? options.height : 480) {
        // Gives the canvas its size at once, so it is usable before the first beginFrame().
        canvas_.begin(width_, height_);
    }
    bool isHeadless() const override { return true; }
    int width() const override { return width_; }
    int height() const override { return height_; }
    bool saveScreenshot(const std::string& path) override {
        Log::warning("No screenshot " + path + ": nothing is drawn without a window");
        return false;
    }
    void beginFrame() override { canvas_.begin(width_, height_); }
    void endFrame() override {
        // Drops the frame's queued 2D drawing, since nothing here will consume it.
        canvas_.clear();
        stats_.frames++;
    }

private:
    int width_;
    int height_;
};

} // namespace

Renderer* Renderer::get() {
    return Engine::exists() ? Engine::instance().service<Renderer>() : nullptr;
}

void Renderer::setFullscreen(bool fullscreen) {
    if (Window* w = window()) w->setFullscreen(fullscreen);
}

bool Renderer::isFullscreen() {
    Window* w = window();
    return w && w->isFullscreen();
}

Renderer* installRenderer(Engine& engine, bool headless, const WindowOptions& options) {
    if (Renderer* old = engine.service<Renderer>()) {
        // Unregister first, while the service still owns the object: the system list is given only
        // a raw pointer.
        engine.removeSystem(old);
        engine.setService<Renderer>(std::unique_ptr<Renderer>());
    }
    std::unique_ptr<Renderer> renderer;
    if (!headless) {
        auto gl = std::make_unique<GLRenderer>();
        if (gl->init(options))
            renderer = std::move(gl);
        else
            Log::error("Running without a window: nothing will be drawn");
    }
    if (!renderer) renderer = std::make_unique<NullRenderer>(options);
    Renderer* raw = engine.setService<Renderer>(std::move(renderer));
    engine.addSystem(raw, Renderer::SYSTEM_ORDER);
    // Asks the installed backend rather than the headless argument, because a failed window also
    // ends up headless.
    engine.setHeadless(raw->isHeadless());
    return raw;
}

} // namespace nc
