/*
 * Answers font queries through fontconfig: the closest face for a family name and weight, or the
 * faces that hold a given character, best first. Both queries build a pattern, run fontconfig's
 * substitutions on it, and pass the results through one reader that fills a FontMatch. They share
 * a configuration set up on first use; without it they find nothing.
 */
#include "engine/render/text/FontLookup.h"

#include "engine/core/Log.h"

#include <cstdlib>
#include <fontconfig/fontconfig.h>

namespace nc {

namespace {

// The static initialiser runs once, so a failed start is logged once and the null is kept: later
// calls do not retry.
FcConfig* fontConfig() {
    static FcConfig* config = [] {
        if (!FcInit()) {
            Log::error("fontconfig could not be initialised; fonts cannot be found");
            return static_cast<FcConfig*>(nullptr);
        }
        return FcConfigGetCurrent();
    }();
    return config;
}

// The strings read here belong to the pattern, so callers destroy it only afterwards. A pattern
// without a file fails before `out` is touched.
bool readMatch(FcPattern* p, FontMatch& out) {
    FcChar8* file = nullptr;
    if (FcPatternGetString(p, FC_FILE, 0, &file) != FcResultMatch || !file) return false;
    out.file = reinterpret_cast<const char*>(file);
    int index = 0;
    out.index = FcPatternGetInteger(p, FC_INDEX, 0, &index) == FcResultMatch ? index : 0;
    out.families.clear();
    FcChar8* fam = nullptr;
    for (int i = 0; FcPatternGetString(p, FC_FAMILY, i, &fam) == FcResultMatch; ++i)
        out.families.emplace_back(reinterpret_cast<const char*>(fam));
    out.family = out.families.empty() ? out.file : out.families.front();
    return true;
}

} // namespace

bool FontLookup::matchFamily(const std::string& family, bool bold, FontMatch& out) {
    FcConfig* config = fontConfig();
    if (!config) return false;
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result;
    // fontconfig returns the nearest font, so success does not mean the family asked for was
    // found; `out.families` tells which one came.
    FcPattern* match = FcFontMatch(config, pattern, &result);
    bool ok = match && readMatch(match, out);
    if (match) FcPatternDestroy(match);
    FcPatternDestroy(pattern);
    return ok;
}

std::vector<FontMatch> FontLookup::facesWith(char32_t cp) {
    std::vector<FontMatch> out;
    FcConfig* config = fontConfig();
    if (!config) return out;
    FcPattern* pattern = FcPatternCreate();
    FcCharSet* chars = FcCharSetCreate();
    FcCharSetAddChar(chars, cp);
    FcPatternAddCharSet(pattern, FC_CHARSET, chars);
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result;
    // FcTrue trims faces that add no characters beyond those earlier in the order. The rest may
    // still lack `cp`, hence the charset check below.
    FcFontSet* set = FcFontSort(config, pattern, FcTrue, nullptr, &result);
    for (int i = 0; set && i < set->nfont; ++i) {
        FcCharSet* has = nullptr;
        if (FcPatternGetCharSet(set->fonts[i], FC_CHARSET, 0, &has) != FcResultMatch ||
            !FcCharSetHasChar(has, cp))
            continue;
        FontMatch m;
        if (readMatch(set->fonts[i], m)) out.push_back(std::move(m));
    }
    if (set) FcFontSetDestroy(set);
    // The pattern holds its own reference to the set, so both are released.
    FcCharSetDestroy(chars);
    FcPatternDestroy(pattern);
    return out;
}

std::string FontLookup::whyNoneFound() {
    if (!fontConfig()) return " (fontconfig could not be initialised)";
    return ", and fontconfig offers no other font in their place";
}

std::string FontLookup::advice() {
    std::string text;
    // An unset or empty variable adds nothing.
    if (const char* file = std::getenv("FONTCONFIG_FILE"); file && *file)
        text += std::string(" (FONTCONFIG_FILE is ") + file + ")";
    return text + "; install the DejaVu fonts or check the fontconfig set-up";
}

} // namespace nc
