#pragma once

#include "engine/core/Math.h"
#include "engine/render/text/GlyphAtlas.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace nc {

// One glyph of a font at one pixel size, packed in the font's atlas.
struct Glyph {
    bool present = false; // false: no installed font has it; it takes space but draws nothing
    int page = 0;         // atlas page
    Vec2 uv0{0.0f};       // top-left in the page, 0..1
    Vec2 uv1{0.0f};       // bottom-right
    Vec2 offset{0.0f};    // pen position on the baseline to the bitmap's top-left, pixels, y down
    Vec2 size{0.0f};      // bitmap size in pixels (0 for blanks)
    float advance = 0;    // pen advance in pixels
};

// A typeface found with fontconfig, with fallback faces for the characters it
// lacks, rasterised by FreeType into a glyph atlas on first use at each pixel
// size. A bold font draws the faces that have no bold weight (a Chinese
// fallback, most often) emboldened, so they match the bold Latin beside them; the emboldening is
// lighter at caption sizes, where it would close the gaps between strokes. Nothing here throws: a font
// that is not installed falls back to the closest installed one, a missing glyph to any installed font that
// has it, each logged once.
class Font {
public:
    static constexpr int MIN_PIXEL_SIZE = 4;
    static constexpr int MAX_PIXEL_SIZE = 256;

    struct Metrics {
        float ascender = 0;   // baseline below the top of a line, pixels
        float descender = 0;  // below the baseline, pixels (positive)
        float lineHeight = 0; // baseline to baseline, pixels
    };

    // The font of this family, e.g. find("DejaVu Sans", true).
    static std::shared_ptr<Font> find(const std::string& family, bool bold = false);
    // The game's text face: DejaVu Sans Bold for Latin, WenQuanYi Micro Hei for Chinese.
    static std::shared_ptr<Font> defaultFont();
    // Why the default font has no face at all, naming the families looked
    // for; empty when it loaded. Without it a window would show no text.
    static std::string defaultFontMissing();
    // A font file (TrueType / OpenType); an invalid font when it cannot be loaded.
    static std::shared_ptr<Font> fromFile(const std::string& path);

    Font();
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // Whether any face was loaded (an invalid font draws nothing).
    bool valid() const { return !faces_.empty(); }
    // Family name of the primary face actually used.
    const std::string& family() const { return family_; }
    // Whether the font is bold: asked for so, or its file's face is.
    bool bold() const { return bold_; }
    // Adds a face tried, in order, for characters the earlier faces lack.
    void addFallback(const std::string& family, bool bold = false);
    // Names of the faces in the chain, primary first.
    std::vector<std::string> faceFamilies() const;

    // The glyph of a code point at a pixel size (clamped to 4..256).
    const Glyph& glyph(char32_t codePoint, int pixelSize);
    Metrics metrics(int pixelSize);
    // Width of the widest line and height of all lines ('\n' breaks) of UTF-8 text.
    Vec2 measure(std::string_view text, int pixelSize);

    GlyphAtlas& atlas() { return atlas_; }

private:
    struct Face;
    bool addFace(const std::string& path, int index, const std::string& family);
    Face* faceFor(char32_t codePoint, unsigned& glyphIndex);
    bool addFaceWith(char32_t codePoint);

    std::string family_;
    bool bold_ = false;
    std::vector<std::unique_ptr<Face>> faces_;
    std::unordered_map<uint64_t, Glyph> glyphs_;
    std::unordered_map<int, Metrics> metrics_;
    GlyphAtlas atlas_;
    bool loggedMissingGlyph_ = false;
};

} // namespace nc
