#pragma once

#include <string>
#include <vector>

namespace nc {

// One face of an installed font file.
struct FontMatch {
    std::string file;
    int index = 0;
    std::string family;                // the family the face is known by
    std::vector<std::string> families; // every name it answers to
};

// Where the host keeps its fonts: fontconfig on the desktop, the files
// bundled with the page in the browser.
namespace FontLookup {

// The closest face to a family (the family itself when it is there).
bool matchFamily(const std::string& family, bool bold, FontMatch& out);
// Faces that may have a code point, best first.
std::vector<FontMatch> facesWith(char32_t codePoint);
// When not even the game's own fonts load: why the lookup found nothing
// (" (fontconfig could not be initialised)", ", and ... offers no other
// font"), and what the player can do ("; install ...").
std::string whyNoneFound();
std::string advice();

} // namespace FontLookup

} // namespace nc
