#include "engine/render/text/StyledText.h"
#include "engine/render/Canvas2D.h"
#include "engine/render/Texture.h"
#include "engine/render/text/Font.h"

#include <gtest/gtest.h>

#include <vector>

namespace nc {
namespace {

TEST(StyledTextTest, ChineseJapaneseKoreanAndFullWidthFormsStayUpright) {
    const std::pair<char32_t, bool> cases[] = {
        {U'汉', true}, {U'字', true}, {U'。', true}, {U'「', true}, {U'ア', true}, {U'ひ', true},
        {U'한', true}, {U'Ａ', true}, {U'！', true}, {U'A', false}, {U'7', false}, {U'é', false},
        {U' ', false}, {U'/', false}, {U'Ж', false}, {U'𠀋', true},
    };
    for (auto [cp, upright] : cases)
        EXPECT_EQ(keepsUpright(cp), upright) << static_cast<unsigned>(cp);
}

// Each glyph quad's slant: how far its top edge sits right of its bottom edge.
std::vector<float> slants(const Canvas2D& c) {
    std::vector<float> out;
    const auto& v = c.vertices();
    for (size_t q = 0; q + 3 < v.size(); q += 4)
        out.push_back(v[q].position.x - v[q + 3].position.x);
    return out;
}

std::vector<float> bottomLefts(const Canvas2D& c) {
    std::vector<float> out;
    const auto& v = c.vertices();
    for (size_t q = 0; q + 3 < v.size(); q += 4)
        out.push_back(v[q + 3].position.x);
    return out;
}

TEST(StyledTextTest, ItalicSlantsLatinAndLeavesChineseUprightInTheirUsualPlaces) {
    auto font = Font::defaultFont();
    ASSERT_TRUE(font->valid());
    const char* line = "GO 开始 GO\n赛道";
    // Upright: the places every glyph takes.
    Canvas2D plain;
    plain.begin(800, 480);
    drawStyledText(plain, *font, line, Vec2(10, 10), 40, Color{}, false);
    Canvas2D italic;
    italic.begin(800, 480);
    drawStyledText(italic, *font, line, Vec2(10, 10), 40, Color{}, true);

    std::vector<float> s = slants(italic);
    ASSERT_EQ(s.size(), 8u) << "G O 开 始 G O 赛 道";
    for (int i : {0, 1, 4, 5})
        EXPECT_GT(s[static_cast<size_t>(i)], 2.0f) << "Latin glyph " << i << " leans";
    for (int i : {2, 3, 6, 7})
        EXPECT_NEAR(s[static_cast<size_t>(i)], 0.0f, 1e-3f) << "Chinese glyph " << i << " stands upright";
    std::vector<float> at = bottomLefts(italic), was = bottomLefts(plain);
    for (int i : {2, 3, 6, 7})
        EXPECT_NEAR(at[static_cast<size_t>(i)], was[static_cast<size_t>(i)], 1e-3f) << i;
    EXPECT_NEAR(italic.vertices()[24].position.y, plain.vertices()[24].position.y, 1e-3f)
        << "the second line where it was";

    // Latin alone keeps the canvas's own slanted drawing.
    Canvas2D latin, direct;
    latin.begin(800, 480);
    direct.begin(800, 480);
    drawStyledText(latin, *font, "NITRO", Vec2(10, 10), 40, Color{}, true);
    direct.drawText(*font, "NITRO", Vec2(10, 10), 40, Color{}, true);
    ASSERT_EQ(latin.vertices().size(), direct.vertices().size());
    for (size_t i = 0; i < latin.vertices().size(); ++i)
        EXPECT_EQ(latin.vertices()[i].position, direct.vertices()[i].position);
}

// Lit pixels of a glyph in its font's atlas.
int ink(Font& font, char32_t cp, int px) {
    const Glyph& g = font.glyph(cp, px);
    const Texture& page = *font.atlas().page(g.page);
    int x = static_cast<int>(g.uv0.x * GlyphAtlas::ATLAS_PAGE_SIZE),
        y = static_cast<int>(g.uv0.y * GlyphAtlas::ATLAS_PAGE_SIZE);
    int lit = 0;
    for (int j = 0; j < static_cast<int>(g.size.y); ++j)
        for (int i = 0; i < static_cast<int>(g.size.x); ++i)
            lit += page.getPixel(x + i, y + j).a > 0.5f;
    return lit;
}

TEST(StyledTextTest, ChineseInTheBoldFaceIsEmboldenedToMatchBoldLatin) {
    auto bold = Font::defaultFont();
    auto regular = Font::find("WenQuanYi Micro Hei");
    ASSERT_TRUE(bold->bold());
    ASSERT_FALSE(regular->bold());
    ASSERT_NE(regular->faceFamilies().front(), "DejaVu Sans");
    for (char32_t cp : {U'氮', U'气', U'赛', U'道'}) {
        int thin = ink(*regular, cp, 32), thick = ink(*bold, cp, 32);
        EXPECT_GT(thick, thin * 1.15) << static_cast<unsigned>(cp);
        EXPECT_GT(bold->glyph(cp, 32).advance, regular->glyph(cp, 32).advance);
    }
    // A face that has its own bold is left as it is.
    auto latinBold = Font::find("DejaVu Sans", true);
    EXPECT_EQ(ink(*latinBold, U'N', 32), ink(*bold, U'N', 32));
    EXPECT_EQ(latinBold->glyph(U'N', 32).advance, bold->glyph(U'N', 32).advance);
}

// At caption sizes the strokes of a dense glyph, and the gaps between them,
// are a pixel or two wide: the bold may thicken them but must not close the
// gaps (载 would fill in and read as its traditional form).
TEST(StyledTextTest, BoldChineseKeepsTheGapsOfADenseGlyphOpenAtCaptionSizes) {
    auto bold = Font::defaultFont();
    auto regular = Font::find("WenQuanYi Micro Hei");
    ASSERT_TRUE(bold->bold());
    struct Case {
        char32_t cp;
        int px;
    } cases[] = {{U'载', 20}, {U'载', 22}, {U'载', 24}, {U'赛', 22}, {U'道', 22}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<unsigned>(c.cp)) + " at " + std::to_string(c.px) + " px");
        const int thin = ink(*regular, c.cp, c.px), thick = ink(*bold, c.cp, c.px);
        EXPECT_GT(thick, thin) << "still bold";
        EXPECT_LT(thick, thin * 1.4) << "not so heavy that strokes run together";
    }
    // 载 at 22 px: about 37 % of its box is ink in the regular weight, 44 %
    // in this bold; a bold that fills its gaps reaches well over half.
    const Vec2 box = bold->glyph(U'载', 22).size;
    EXPECT_LT(ink(*bold, U'载', 22), 0.5f * box.x * box.y);
}

} // namespace
} // namespace nc
