/*
 * Calls frame on the caller's thread until it returns false, then finish.
 */
#include "engine/platform/MainLoop.h"

namespace nc::MainLoop {

bool hostPacesFrames() {
    return false;
}

int run(std::function<bool()> frame, std::function<int()> finish) {
    while (frame()) {
    }
    return finish();
}

} // namespace nc::MainLoop
