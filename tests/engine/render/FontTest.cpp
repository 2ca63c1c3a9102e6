/*
 * Checks font lookup, glyph rasterising, text measuring and UTF-8 decoding against real fonts, so
 * the results depend on what is installed. Tests that count messages create their LogCapture
 * before the first font call, so that lookup messages are counted too. Glyphs are asked for by
 * code point and pixel size, and one test follows a glyph into its atlas page to look at the
 * pixels.
 */
#include "engine/render/text/Font.h"
#include "engine/core/Log.h"
#include "engine/render/text/Utf8.h"

#include <gtest/gtest.h>

namespace nc {
namespace {

TEST(FontTest, DefaultFontHasLatinAndChineseGlyphsWithoutComplaint) {
    LogCapture log;
    auto font = Font::defaultFont();
    ASSERT_TRUE(font->valid());
    EXPECT_EQ(font->family(), "DejaVu Sans");
    for (char32_t cp : {U'A', U'8', U'中', U'文'}) {
        const Glyph& g = font->glyph(cp, 24);
        EXPECT_TRUE(g.present) << static_cast<unsigned>(cp);
        EXPECT_GT(g.advance, 0);
        EXPECT_GT(g.size.x, 0);
    }
    EXPECT_EQ(log.count("falling back"), 0) << "Chinese comes from the second face on purpose";
    // Glyphs land in the atlas with their coverage.
    const Glyph& a = font->glyph(U'A', 24);
    const Texture& page = *font->atlas().page(a.page);
    // uv0 is a fraction of the page, so scaling by the page size gives the glyph's first pixel;
    // size is already in pixels.
    int x = static_cast<int>(a.uv0.x * GlyphAtlas::ATLAS_PAGE_SIZE),
        y = static_cast<int>(a.uv0.y * GlyphAtlas::ATLAS_PAGE_SIZE);
    int lit = 0;
    for (int j = 0; j < a.size.y; ++j)
        for (int i = 0; i < a.size.x; ++i)
            lit += page.getPixel(x + i, y + j).a > 0.5f;
    EXPECT_GT(lit, 20);
}

TEST(FontTest, MissingFamilyFallsBackAndLogsOnce) {
    LogCapture log;
    auto a = Font::find("No Such Family Nc Test");
    auto b = Font::find("No Such Family Nc Test");
    EXPECT_TRUE(a->valid()) << "some installed font stands in";
    EXPECT_TRUE(b->valid());
    EXPECT_EQ(log.count("No Such Family Nc Test"), 1);
    EXPECT_TRUE(a->glyph(U'x', 16).present);
}

TEST(FontTest, MissingGlyphFallsBackToAnInstalledFontOnce) {
    LogCapture log;
    auto latin = Font::find("DejaVu Sans");
    ASSERT_TRUE(latin->valid());
    EXPECT_TRUE(latin->glyph(U'中', 20).present);
    EXPECT_TRUE(latin->glyph(U'国', 20).present);
    EXPECT_TRUE(latin->glyph(U'中', 32).present);
    // Three lookups cover two characters and two sizes, yet one message is expected: the face
    // added for the first serves the rest, making two families in all.
    EXPECT_EQ(log.count("falling back"), 1);
    EXPECT_EQ(latin->faceFamilies().size(), 2u);
    // A code point no font has: no glyph, still an advance, one log line.
    const Glyph& none = latin->glyph(0x10FFFD, 20);
    // A different missing code point must not log again, and `none` is read after this call, so
    // the earlier reference has to stay valid.
    latin->glyph(0x10FFFC, 20);
    EXPECT_FALSE(none.present);
    EXPECT_GT(none.advance, 0);
    EXPECT_EQ(log.count("No installed font"), 1);
}

TEST(FontTest, MeasureCountsLinesAndWidestLine) {
    auto font = Font::defaultFont();
    Vec2 one = font->measure("88", 20);
    Vec2 two = font->measure("88\n8888", 20);
    EXPECT_GT(one.x, 0);
    EXPECT_NEAR(two.y, 2 * one.y, 1e-3f);
    // The widest line counts, not the sum: four digits against two gives twice the width, within a
    // pixel.
    EXPECT_NEAR(two.x, 2 * one.x, 1.0f);
    EXPECT_GT(font->measure("88", 40).x, one.x * 1.8f);
    EXPECT_EQ(font->measure("", 20).x, 0);
}

TEST(FontTest, InvalidFontFileDrawsNothingButWorks) {
    LogCapture log;
    auto f = Font::fromFile("/nonexistent/font.ttf");
    EXPECT_FALSE(f->valid());
    EXPECT_FALSE(f->glyph(U'a', 12).present);
    EXPECT_GT(f->measure("abc", 12).x, 0);
    EXPECT_EQ(log.count("Cannot load font file"), 1);
}

TEST(Utf8Test, DecodesAndReplacesMalformedBytes) {
    struct Case {
        std::string text;
        std::u32string expected;
    } cases[] = {
        {"A8", U"A8"},
        {"\xE4\xB8\xAD\xE6\x96\x87", U"中文"},
        {"\xF0\x9F\x98\x80", U"\U0001F600"},
        {"a\xFF"
         "b",
         U"a\uFFFDb"},
        {"\xE4\xB8", U"\uFFFD\uFFFD"},           // cut short
        {"\xC0\xAF", U"\uFFFD\uFFFD"},           // overlong
        {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"}, // surrogate
    };
    // The loop has no step of its own because next() moves i forward. Malformed input yields one
    // U+FFFD per byte here, so the two bytes E4 B8 give two.
    for (const Case& c : cases) {
        std::u32string out;
        for (size_t i = 0; i < c.text.size();)
            out += utf8::next(c.text, i);
        EXPECT_EQ(out, c.expected) << c.text;
    }
}

} // namespace
} // namespace nc
