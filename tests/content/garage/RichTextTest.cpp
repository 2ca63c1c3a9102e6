/*
 * Checks how colour markup is split into runs of text, each with one colour. parse gives the runs,
 * with the caller's colour outside the tags, and plain gives the same text joined. Markup that is
 * no well-formed colour tag stays in the text.
 */
#include "engine/ui/RichText.h"

#include <gtest/gtest.h>

using namespace nc;
using nc::ui::RichText;

namespace {

constexpr Color WHITE{1, 1, 1, 1};
constexpr Color GOLD{244 / 255.0f, 218 / 255.0f, 13 / 255.0f, 1};

} // namespace

TEST(RichTextTest, ColourTagsCutTheLineIntoRuns) {
    auto runs = RichText::parse("你获得了<color=#F4DA0DFF>10000 </color> 金币", WHITE);
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0].text, "你获得了");
    EXPECT_EQ(runs[0].color, WHITE);
    EXPECT_EQ(runs[1].text, "10000 ");
    EXPECT_EQ(runs[1].color, GOLD);
    EXPECT_EQ(runs[2].text, " 金币");
    EXPECT_EQ(runs[2].color, WHITE);
}

TEST(RichTextTest, WhatIsNoColourTagIsShownAsWritten) {
    struct Row {
        const char* markup;
        const char* plain;
        std::size_t runs;
    };
    // An unclosed tag colours the rest of the line and is still removed, while a closing tag with
    // nothing open is kept as text. Empty markup gives no runs, not one empty run.
    const Row rows[] = {
        {"plain text", "plain text", 1},
        {"a <b>bold</b>", "a <b>bold</b>", 1},
        {"<color=#12>short</color>", "<color=#12>short</color>", 1},
        {"<color=#GG0000>bad</color>", "<color=#GG0000>bad</color>", 1},
        {"<color=#FF0000>open", "open", 1},
        {"</color>stray", "</color>stray", 1},
        {"<color=#FF0000>red<color=#00FF00>green</color>red</color>", "redgreenred", 3},
        {"", "", 0},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(RichText::plain(r.markup), r.plain) << r.markup;
        EXPECT_EQ(RichText::parse(r.markup, WHITE).size(), r.runs) << r.markup;
    }
    // Eight digits carry alpha, here 80 hex or 128 / 255, and six digits mean opaque.
    auto nested = RichText::parse("<color=#FF000080>a<color=#00FF00>b</color>c</color>", WHITE);
    ASSERT_EQ(nested.size(), 3u);
    EXPECT_EQ(nested[0].color, (Color{1, 0, 0, 128 / 255.0f}));
    EXPECT_EQ(nested[1].color, (Color{0, 1, 0, 1}));
    EXPECT_EQ(nested[2].color, nested[0].color);
}
