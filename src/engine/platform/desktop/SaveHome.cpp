/*
 * Supplies the desktop wording on where saves are kept, as string literals that callers must not
 * free.
 */
#include "engine/platform/SaveHome.h"

namespace nc::SaveHome {

const char* keepsText() {
    // The closing colon makes this a lead-in.
    return "The game keeps one file on this computer,\nwith your progress, cars and settings:";
}

const char* besideText() {
    return "The window's size is kept beside it, in window.txt.";
}

const char* nothingLeavesText() {
    return "Nothing leaves this computer: the game never connects\nto a network and sends nothing anywhere.";
}

} // namespace nc::SaveHome
