/*
 * Resizes the window before switching the renderer to full screen; without a window, start()
 * changes nothing.
 */
#include "vehicles/FixCam.h"

#include "engine/render/Renderer.h"

namespace nc {

void FixCam::start() {
    Renderer* renderer = Renderer::get();
    Window* window = renderer ? renderer->window() : nullptr;
    if (!window) return;
    window->setSize(WIDTH, HEIGHT);
    renderer->setFullscreen(true);
}

} // namespace nc
