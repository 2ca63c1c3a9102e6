#pragma once

#include <functional>

namespace nc::MainLoop {

// Whether the host calls each frame at its display's pace (a browser's
// animation frames); then the game never waits between frames itself.
bool hostPacesFrames();

// Runs `frame` until it returns false, then `finish`, and returns what that
// returns. The desktop loops here. A browser must get control back after
// every frame: there the call returns 0 at once, each animation frame runs
// one `frame`, and `finish` runs after the last one.
int run(std::function<bool()> frame, std::function<int()> finish);

} // namespace nc::MainLoop
