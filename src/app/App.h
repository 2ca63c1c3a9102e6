#pragma once

namespace nc::app {

// The program's exit statuses (the README's command-line section lists them).
struct ExitStatus {
    static constexpr int OK = 0;
    // Something the run needed failed: no display for a window, or the report,
    // the screenshot or the replay could not be written.
    static constexpr int FAILED = 1;
    // A bad command line, or a save path that cannot be used.
    static constexpr int BAD_USAGE = 2;
    // A headless race had not ended after its time limit.
    static constexpr int TIMED_OUT = 3;
    // Another game is running on the same save file.
    static constexpr int SAVE_IN_USE = 4;
    // The progress of the run could not be saved.
    static constexpr int NOT_SAVED = 5;
};

// Parses the command line, sets up the engine and runs the game or a headless
// session. Returns the process exit status.
int run(int argc, char** argv);

} // namespace nc::app
