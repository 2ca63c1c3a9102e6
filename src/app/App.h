#pragma once

namespace nc::app {

// Parses the command line, sets up the engine and runs the game or a headless
// session. Returns the process exit status.
int run(int argc, char** argv);

} // namespace nc::app
