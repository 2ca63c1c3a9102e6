/*
 * Turns text into measured glyphs packed in an atlas, by way of a chain of FreeType faces with the
 * primary one first. A request goes to the glyph cache by code point and clamped pixel size; a
 * miss asks the faces in order, then the host's other fonts, and renders the result into the
 * atlas. A face borrowed that way joins the end of the chain and serves later characters too. The
 * sizes share one FreeType face, so it must be set to the wanted size before its glyphs or metrics
 * are read.
 */
#include "engine/render/text/Font.h"

#include "engine/core/Log.h"
#include "engine/render/text/FontLookup.h"
#include "engine/render/text/Utf8.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <ft2build.h>
#include <set>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

namespace nc {

struct Font::Face {
    FT_Face face = nullptr;
    std::string path;
    int index = 0;
    std::string family;
    int currentSize = 0;
    bool embolden = false; // a face without a bold weight in a bold font
    ~Face() {
        if (face) FT_Done_Face(face);
    }
    // FreeType keeps one current size per face, so it is remembered here and changed only when a
    // different one is asked for. A failure leaves currentSize as it was, and the next call tries
    // again.
    bool setSize(int px) {
        if (currentSize == px) return true;
        if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(px)) != 0) return false;
        currentSize = px;
        return true;
    }
};

namespace {

// One library for the process; never freed, so faces may outlive statics.
FT_Library library() {
    // A failed start is kept as null and not retried, so the error is logged once and callers have
    // to check for null.
    static FT_Library lib = [] {
        FT_Library l = nullptr;
        if (FT_Init_FreeType(&l) != 0) {
            Log::error("FreeType could not be initialised; text will not be drawn");
            return static_cast<FT_Library>(nullptr);
        }
        return l;
    }();
    return lib;
}

bool sameName(const std::string& a, const std::string& b) {
    // The sizes are compared first because std::equal reads as many characters of b as a has. The
    // casts keep tolower defined for UTF-8 bytes above 127.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// Logs a line only the first time it is seen in this process.
void logOnce(const std::string& message) {
    static std::set<std::string> seen;
    if (seen.insert(message).second) Log::warning(message);
}

// Synthetic bold thickens strokes by 1/EMBOLDEN_DIVISOR of the em, enough to
// sit beside a bold Latin face at heading sizes. At caption sizes a dense
// Chinese glyph has strokes and gaps a pixel or two wide, and the full share
// would close the gaps (the counters of 车 in 载 fill in and it reads as the
// traditional form), so below FULL_BOLD_PIXELS the share falls with the size.
constexpr long EMBOLDEN_DIVISOR = 48;
constexpr long FULL_BOLD_PIXELS = 32;

// The emboldening strength, 26.6 pixels, for a face set to `ppem` (26.6 pixels).
FT_Pos emboldenStrength(FT_Pos ppem) {
    // At 48 pixels ppem is 3072 and the strength 64, one whole pixel. At 16 pixels ppem is 1024:
    // the full share is 21, scaled by 1024/2048 to 10, about a sixth of a pixel.
    const FT_Pos full = ppem / EMBOLDEN_DIVISOR;
    const FT_Pos fullFrom = FULL_BOLD_PIXELS * 64;
    return ppem >= fullFrom ? full : full * ppem / fullFrom;
}

std::string codePointName(char32_t cp) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(cp));
    return buf;
}

} // namespace

Font::Font() = default;
Font::~Font() = default;

bool Font::addFace(const std::string& path, int index, const std::string& family) {
    FT_Library lib = library();
    if (!lib) return false;
    // A face already in the chain counts as success but adds nothing; addFaceWith() compares the
    // chain's length to tell the two apart.
    for (const auto& f : faces_)
        if (f->path == path && f->index == index) return true;
    FT_Face face = nullptr;
    if (FT_New_Face(lib, path.c_str(), index, &face) != 0 || !face) {
        logOnce("Cannot load font file " + path);
        return false;
    }
    auto f = std::make_unique<Face>();
    f->face = face;
    f->path = path;
    f->index = index;
    f->family = family;
    // Decided once, as the face is added, so bold_ has to be set before this point, as find()
    // does.
    f->embolden = bold_ && !(face->style_flags & FT_STYLE_FLAG_BOLD);
    if (faces_.empty()) family_ = family;
    faces_.push_back(std::move(f));
    return true;
}

std::shared_ptr<Font> Font::find(const std::string& family, bool bold) {
    auto font = std::make_shared<Font>();
    font->bold_ = bold;
    font->addFallback(family, bold);
    if (!font->valid()) logOnce("No font found for \"" + family + "\"; text in it will not be drawn");
    return font;
}

void Font::addFallback(const std::string& family, bool bold) {
    FontMatch m;
    if (!FontLookup::matchFamily(family, bold, m)) return;
    // The match may be a substitute. It counts as the family asked for when any of its names
    // agrees, whatever the case, so an alias logs nothing.
    bool exact = std::any_of(m.families.begin(), m.families.end(),
                             [&](const std::string& f) { return sameName(f, family); });
    if (!exact) logOnce("Font \"" + family + "\" is not installed; using \"" + m.family + "\"");
    addFace(m.file, m.index, m.family);
}

namespace {
constexpr const char* LATIN_FAMILY = "DejaVu Sans";
constexpr const char* CHINESE_FAMILY = "WenQuanYi Micro Hei";
} // namespace

std::shared_ptr<Font> Font::defaultFont() {
    static std::shared_ptr<Font> font = [] {
        auto f = find(LATIN_FAMILY, true);
        // This asks for the regular weight, but bold_ is already set on the font, so a face
        // without a bold weight is emboldened when drawn.
        f->addFallback(CHINESE_FAMILY);
        return f;
    }();
    return font;
}

std::string Font::defaultFontMissing() {
    if (defaultFont()->valid()) return {};
    std::string why = std::string("no font could be loaded: neither \"") + LATIN_FAMILY + "\" nor \"" +
                      CHINESE_FAMILY + "\" was found";
    if (!library()) return why + " (FreeType could not be initialised)" + FontLookup::advice();
    return why + FontLookup::whyNoneFound() + FontLookup::advice();
}

std::shared_ptr<Font> Font::fromFile(const std::string& path) {
    auto font = std::make_shared<Font>();
    // The path serves as the family name until the file's own name can be read. bold_ is still
    // false here, so this face is not emboldened; it is set from the file below and then governs
    // fallbacks added later.
    font->addFace(path, 0, path);
    if (font->valid() && font->faces_[0]->face->family_name) {
        font->family_ = font->faces_[0]->face->family_name;
        font->faces_[0]->family = font->family_;
    }
    if (font->valid()) font->bold_ = (font->faces_[0]->face->style_flags & FT_STYLE_FLAG_BOLD) != 0;
    return font;
}

std::vector<std::string> Font::faceFamilies() const {
    std::vector<std::string> out;
    for (const auto& f : faces_)
        out.push_back(f->family);
    return out;
}

Font::Face* Font::faceFor(char32_t cp, unsigned& glyphIndex) {
    for (auto& f : faces_) {
        // Index 0 is FreeType's "missing glyph", so it means the face lacks the character and the
        // next one is tried.
        glyphIndex = FT_Get_Char_Index(f->face, cp);
        if (glyphIndex != 0) return f.get();
    }
    return nullptr;
}

bool Font::addFaceWith(char32_t cp) {
    // A font without a primary face stays invalid instead of borrowing one.
    if (faces_.empty()) return false;
    for (const FontMatch& m : FontLookup::facesWith(cp)) {
        size_t before = faces_.size();
        if (addFace(m.file, m.index, m.family) && faces_.size() > before) {
            // The lookup promises only faces that may have the character, so each is checked once
            // loaded. Popping one that lacks it also closes it through ~Face().
            if (FT_Get_Char_Index(faces_.back()->face, cp) == 0) {
                faces_.pop_back();
                continue;
            }
            Log::warning("Font \"" + family_ + "\" has no glyph for " + codePointName(cp) +
                         "; falling back to \"" + m.family + "\"");
            return true;
        }
    }
    return false;
}

namespace {

// Loads and renders a glyph into the face's slot, emboldened when the face asks for it.
bool renderGlyph(FT_Face face, unsigned index, bool embolden) {
    if (!embolden) return FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL) == 0;
    // Emboldening works on outlines, so embedded bitmaps are refused and rendering waits until the
    // outline has been thickened.
    if (FT_Load_Glyph(face, index, FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_NORMAL) != 0) return false;
    FT_GlyphSlot slot = face->glyph;
    if (slot->format == FT_GLYPH_FORMAT_OUTLINE) {
        FT_Pos strength = emboldenStrength(FT_MulFix(face->units_per_EM, face->size->metrics.y_scale));
        FT_Outline_EmboldenXY(&slot->outline, strength, strength);
        // The advance grows with the strokes to keep the spacing. A zero advance stays zero, so
        // marks that combine with their neighbour do not move the pen.
        if (slot->advance.x) slot->advance.x += strength;
    }
    return slot->format == FT_GLYPH_FORMAT_BITMAP || FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) == 0;
}

} // namespace

const Glyph& Font::glyph(char32_t cp, int pixelSize) {
    int px = std::clamp(pixelSize, MIN_PIXEL_SIZE, MAX_PIXEL_SIZE);
    // Size in the high half, code point in the low: 'A' at 16 pixels is 0x1000000041.
    uint64_t key = (static_cast<uint64_t>(px) << 32) | cp;
    auto it = glyphs_.find(key);
    if (it != glyphs_.end()) return it->second;

    Glyph g;
    // Half the size is the advance of a character that cannot be drawn, so it still takes up
    // space.
    g.advance = px * 0.5f;
    unsigned index = 0;
    Face* face = faceFor(cp, index);
    bool control = cp < 0x20 || cp == 0x7F;
    // Control characters do not start a search of the installed fonts. The second faceFor() call
    // is needed to fill in the index for the new face.
    if (!face && !control && addFaceWith(cp)) face = faceFor(cp, index);
    if (!face && !control && valid() && !loggedMissingGlyph_) {
        loggedMissingGlyph_ = true;
        Log::warning("No installed font has a glyph for " + codePointName(cp) + " (font \"" + family_ +
                     "\")");
    }
    if (face && face->setSize(px) && renderGlyph(face->face, index, face->embolden)) {
        FT_GlyphSlot slot = face->face->glyph;
        const FT_Bitmap& bm = slot->bitmap;
        g.present = true;
        g.advance = static_cast<float>(slot->advance.x) / 64.0f;
        // FreeType measures bitmap_top upwards from the baseline while offset has y down, hence
        // the sign.
        g.offset = Vec2(static_cast<float>(slot->bitmap_left), -static_cast<float>(slot->bitmap_top));
        int w = static_cast<int>(bm.width), h = static_cast<int>(bm.rows);
        GlyphAtlas::Slot where;
        // Blanks such as the space have no bitmap and skip the atlas; they keep size 0 and their
        // real advance.
        if (w > 0 && h > 0 && bm.pixel_mode == FT_PIXEL_MODE_GRAY && bm.pitch > 0 &&
            atlas_.insert(w, h, bm.buffer, bm.pitch, where)) {
            const float s = 1.0f / GlyphAtlas::ATLAS_PAGE_SIZE;
            g.page = where.page;
            g.size = Vec2(static_cast<float>(w), static_cast<float>(h));
            g.uv0 = Vec2(where.x * s, where.y * s);
            g.uv1 = Vec2((where.x + w) * s, (where.y + h) * s);
        }
    }
    // Misses are stored too, so the font search runs once per character and size. References into
    // an unordered_map survive rehashing, so the returned glyph stays valid as later ones are
    // added.
    return glyphs_.emplace(key, g).first->second;
}

Font::Metrics Font::metrics(int pixelSize) {
    int px = std::clamp(pixelSize, MIN_PIXEL_SIZE, MAX_PIXEL_SIZE);
    auto it = metrics_.find(px);
    if (it != metrics_.end()) return it->second;
    // Estimates for when no face can be sized: 16, 4 and 24 at 20 pixels. Otherwise the primary
    // face alone sets the line height, whatever fallbacks the text uses.
    Metrics m{px * 0.8f, px * 0.2f, px * 1.2f};
    if (valid() && faces_[0]->setSize(px)) {
        const FT_Size_Metrics& sm = faces_[0]->face->size->metrics;
        m.ascender = static_cast<float>(sm.ascender) / 64.0f;
        m.descender = -static_cast<float>(sm.descender) / 64.0f;
        m.lineHeight = static_cast<float>(sm.height) / 64.0f;
    }
    metrics_[px] = m;
    return m;
}

// Measuring renders glyphs not yet cached, so it can add faces and fill the atlas. Empty text is
// one line high with no width, and a trailing '\n' adds a line.
Vec2 Font::measure(std::string_view text, int pixelSize) {
    Metrics m = metrics(pixelSize);
    float width = 0, line = 0;
    int lines = 1;
    for (size_t i = 0; i < text.size();) {
        char32_t cp = utf8::next(text, i);
        if (cp == '\n') {
            width = std::max(width, line);
            line = 0;
            ++lines;
            continue;
        }
        line += glyph(cp, pixelSize).advance;
    }
    width = std::max(width, line);
    return Vec2(width, lines * m.lineHeight);
}

} // namespace nc
