/*
 * Supplies the browser wording for the same functions, describing site storage instead of a file.
 */
#include "engine/platform/SaveHome.h"

namespace nc::SaveHome {

const char* keepsText() {
    return "The game keeps your progress, cars and settings\nin this browser's storage, as:";
}

const char* besideText() {
    return "Clearing this site's data in the browser deletes them.";
}

const char* nothingLeavesText() {
    // Adjacent literals join, so the space after "it" must stay.
    return "Nothing leaves this browser: the game sends nothing\nanywhere, and after the first visit it "
           "needs no network.";
}

} // namespace nc::SaveHome
