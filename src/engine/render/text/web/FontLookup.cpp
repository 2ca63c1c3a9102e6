#include "engine/render/text/FontLookup.h"

#include <algorithm>
#include <cctype>

namespace nc {

namespace {

// The fonts the page ships (tools/web cuts the Chinese one down to the
// characters the game's texts use), in the order they are tried for a
// character the asked-for face lacks.
struct Bundled {
    const char* family;
    bool bold;
    const char* file;
};
constexpr Bundled BUNDLED[] = {
    {"DejaVu Sans", true, "/fonts/DejaVuSans-Bold.ttf"},
    {"DejaVu Sans", false, "/fonts/DejaVuSans.ttf"},
    {"WenQuanYi Micro Hei", false, "/fonts/wqy-microhei.ttf"},
};

bool sameName(const std::string& a, const char* b) {
    std::string lb = b;
    return a.size() == lb.size() && std::equal(a.begin(), a.end(), lb.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

FontMatch matchOf(const Bundled& b) {
    FontMatch m;
    m.file = b.file;
    m.family = b.family;
    m.families = {b.family};
    return m;
}

} // namespace

bool FontLookup::matchFamily(const std::string& family, bool bold, FontMatch& out) {
    const Bundled* best = nullptr;
    for (const Bundled& b : BUNDLED) {
        if (!sameName(family, b.family)) continue;
        if (!best || b.bold == bold) best = &b;
    }
    // Any other family gets the Latin face of the same weight, as fontconfig would.
    if (!best) best = bold ? &BUNDLED[0] : &BUNDLED[1];
    out = matchOf(*best);
    return true;
}

std::vector<FontMatch> FontLookup::facesWith(char32_t) {
    std::vector<FontMatch> out;
    for (const Bundled& b : BUNDLED)
        out.push_back(matchOf(b));
    return out;
}

std::string FontLookup::whyNoneFound() {
    return ", and the page brings no other font";
}

std::string FontLookup::advice() {
    return "; the page's fonts folder is missing files: build it again with make web";
}

} // namespace nc
