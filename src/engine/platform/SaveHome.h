#pragma once

namespace nc::SaveHome {

// How the privacy page tells where the progress lives: in one file on this
// computer (the desktop), in this browser's storage (the browser build).
// Each text is a phrase the translator knows.
const char* keepsText();
// The line under the save's path: what else is kept beside it.
const char* besideText();
const char* nothingLeavesText();

} // namespace nc::SaveHome
