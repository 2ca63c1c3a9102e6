#pragma once

#include "engine/render/Renderer.h"
#include "engine/render/Window.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace nc {

// The OpenGL 3.3 core backend. The scene is drawn into an off-screen target
// (multisampled when anti-aliasing is on) and resolved into the frame
// texture, where image effects and the 2D canvas are applied; the frame is
// then copied to the window. The frame texture stays valid after presenting,
// which is what screenshots read.
class GLRenderer : public Renderer {
public:
    GLRenderer();
    ~GLRenderer() override;

    // Opens the window and builds the shaders; false (logged) on failure.
    bool init(const WindowOptions& options);

    bool isHeadless() const override { return false; }
    Window* window() override { return &window_; }
    int width() const override;
    int height() const override;
    bool saveScreenshot(const std::string& path) override;

    void beginFrame() override;
    void render() override;
    void endFrame() override;
    void sceneUnloaded(Scene& scene) override;

    // Reads back the last frame (RGBA8, rows top to bottom, alpha 255);
    // false before the first frame.
    bool readFrame(std::vector<uint8_t>& rgba, int& width, int& height);

    struct Impl;

private:
    Window window_;
    std::unique_ptr<Impl> impl_;
};

} // namespace nc
