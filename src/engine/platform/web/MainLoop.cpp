#include "engine/platform/MainLoop.h"

#include <emscripten/emscripten.h>

namespace nc::MainLoop {

namespace {

struct Loop {
    std::function<bool()> frame;
    std::function<int()> finish;
};

// Kept for the page's life: main() has long returned when the frames run.
Loop& loop() {
    static Loop l;
    return l;
}

void oneFrame() {
    Loop& l = loop();
    if (l.frame && l.frame()) return;
    emscripten_cancel_main_loop();
    l.frame = nullptr;
    if (l.finish) l.finish();
    l.finish = nullptr;
}

// Under Node (headless runs, benchmarks) nothing waits for the loop to give
// control back, and nothing paces it.
bool underNode() {
    return EM_ASM_INT({ return typeof process == 'object' && typeof window == 'undefined' ? 1 : 0; }) != 0;
}

} // namespace

bool hostPacesFrames() {
    return !underNode();
}

int run(std::function<bool()> frame, std::function<int()> finish) {
    if (underNode()) {
        while (frame()) {
        }
        return finish();
    }
    loop().frame = std::move(frame);
    loop().finish = std::move(finish);
    // 0 frames per second: one frame per animation frame. The call returns
    // (no simulated endless loop), so nothing on main's stack is unwound.
    emscripten_set_main_loop(oneFrame, 0, 0);
    return 0;
}

} // namespace nc::MainLoop
