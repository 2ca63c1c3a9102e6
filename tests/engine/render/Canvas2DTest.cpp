/*
 * Checks the canvas without a window by reading back the vertices and batches it queues. Each test
 * calls begin with a size in pixels, which starts an empty frame, then draws in canvas units; the
 * transform turns these into pixels for both quads and clips. A quad is four vertices, in the
 * order top left, top right, bottom right, bottom left, and the tests index the vertex list on
 * that basis. Neighbouring quads share a batch while texture and clip stay the same.
 */
#include "engine/render/Canvas2D.h"
#include "engine/core/Log.h"
#include "engine/render/Texture.h"
#include "engine/render/text/Font.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

namespace nc {
namespace {

TEST(Canvas2DTest, QuadsGoThroughTheTransformAndBatchByTextureAndClip) {
    Canvas2D c;
    c.begin(800, 480);
    Texture a(4, 4), b(4, 4);
    c.setTransform(glm::scale(Mat4(1.0f), Vec3(2, 2, 1))); // a 400 × 240 reference canvas on 800 × 480
    c.fillRect(Rect2D{10, 10, 20, 5}, Color{1, 0, 0, 1});
    c.fillRect(Rect2D{0, 0, 1, 1}, Color{1, 0, 0, 1});
    c.drawTexture(a, Rect2D{0, 0, 10, 10});
    c.drawTexture(a, Rect2D{5, 0, 10, 10});
    c.drawTexture(b, Rect2D{0, 0, 10, 10});
    c.pushClip(Rect2D{0, 0, 50, 50});
    c.drawTexture(b, Rect2D{0, 0, 10, 10});
    c.popClip();
    ASSERT_EQ(c.quadCount(), 6);
    // Both fills and both draws of a merge, so six quads make four batches. The last two use the
    // same texture and differ in the clip alone.
    ASSERT_EQ(c.batches().size(), 4u) << "colour, a, b, b clipped";
    EXPECT_EQ(c.batches()[0].texture, nullptr);
    EXPECT_EQ(c.batches()[0].vertexCount, 8);
    EXPECT_EQ(c.batches()[1].texture, &a);
    const auto& v = c.vertices();
    EXPECT_EQ(v[0].position, Vec2(20, 20));
    // Vertex 2 is the corner opposite vertex 0: (10 + 20, 10 + 5) doubled is (60, 30).
    EXPECT_EQ(v[2].position, Vec2(60, 30));
    EXPECT_EQ(v[0].color, packColor(Color{1, 0, 0, 1}));
    EXPECT_EQ(c.batches()[3].clipWidth, 100) << "clip in pixels after the transform";
    EXPECT_EQ(c.batches()[2].clipWidth, 800);
}

TEST(Canvas2DTest, NestedClipsIntersectAndUnbalancedPopsAreHarmless) {
    Canvas2D c;
    c.begin(200, 100);
    c.pushClip(Rect2D{50, 10, 100, 50});
    c.pushClip(Rect2D{120, 0, 200, 200});
    c.fillRect(Rect2D{0, 0, 10, 10}, Color{});
    const auto& b = c.batches().back();
    // The clips span x 50 to 150 and 120 to 320, y 10 to 60 and 0 to 200. Their overlap is x 120
    // to 150 and y 10 to 60, hence 30 × 50.
    EXPECT_EQ(b.clipX, 120);
    EXPECT_EQ(b.clipY, 10);
    EXPECT_EQ(b.clipWidth, 30);
    EXPECT_EQ(b.clipHeight, 50);
    EXPECT_EQ(c.clipDepth(), 2);
    c.pushClip(Rect2D{0, 0, 10, 10}); // outside: nothing is queued
    c.fillRect(Rect2D{0, 0, 10, 10}, Color{});
    EXPECT_EQ(c.quadCount(), 1);
    c.popClip();
    c.popClip();
    c.popClip();
    // Capturing starts after the three pops that match the three pushes, so the one message
    // counted comes from the extra pop.
    LogCapture log;
    c.popClip();
    EXPECT_EQ(log.count("popClip"), 1);
    EXPECT_EQ(c.clipDepth(), 0);
    // Fully transparent quads are skipped; a new frame starts empty.
    c.fillRect(Rect2D{0, 0, 10, 10}, Color{1, 1, 1, 0});
    EXPECT_EQ(c.quadCount(), 1);
    c.begin(200, 100);
    EXPECT_EQ(c.quadCount(), 0);
}

TEST(Canvas2DTest, TextIsRasterisedAtItsOnScreenSize) {
    auto font = Font::defaultFont();
    Canvas2D c;
    c.begin(800, 480);
    Vec2 plain = c.measureText(*font, "12", 20);
    c.drawText(*font, "12", Vec2(0, 0), 20, Color{1, 1, 1, 1});
    ASSERT_EQ(c.quadCount(), 2);
    float widthAt1 = c.vertices()[1].position.x - c.vertices()[0].position.x;
    // A new frame drops the earlier quads, so vertices 0 and 1 now belong to the scaled text.
    c.begin(800, 480);
    c.setTransform(glm::scale(Mat4(1.0f), Vec3(2, 2, 1)));
    Vec2 scaled = c.measureText(*font, "12", 20);
    EXPECT_NEAR(scaled.x, plain.x, 1.5f) << "in canvas units, about the same";
    c.drawText(*font, "12", Vec2(0, 0), 20, Color{1, 1, 1, 1});
    float widthAt2 = c.vertices()[1].position.x - c.vertices()[0].position.x;
    // 20 units at scale 2 are 40 px on screen. Glyphs are laid out in whole pixels at best
    // approximately alike, so the widths are compared with some slack.
    EXPECT_NEAR(widthAt2, 2 * widthAt1, 2.0f);
    // The glyph bitmap was made at 40 px, so its uv span is about twice as wide.
    EXPECT_EQ(c.batches()[0].texture, font->atlas().page(font->glyph(U'1', 40).page).get());
    // Italic slants the top of the glyph right.
    c.begin(800, 480);
    c.drawText(*font, "1", Vec2(0, 0), 20, Color{1, 1, 1, 1}, true);
    const auto& v = c.vertices();
    // Vertex 0 is the top left corner and vertex 3 the bottom left, so a larger x at the top means
    // a lean to the right.
    EXPECT_GT(v[0].position.x, v[3].position.x);
}

TEST(Canvas2DTest, LinesBreakOnNewlines) {
    auto font = Font::defaultFont();
    Canvas2D c;
    c.begin(800, 480);
    c.drawText(*font, "1\n1", Vec2(10, 10), 20, Color{1, 1, 1, 1});
    ASSERT_EQ(c.quadCount(), 2);
    const auto& v = c.vertices();
    // Vertex 4 starts the second quad. Both lines hold the same glyph, so its own offset cancels
    // out and the difference in y is the line height alone.
    EXPECT_NEAR(v[0].position.x, v[4].position.x, 1e-4f);
    EXPECT_NEAR(v[4].position.y - v[0].position.y, font->metrics(20).lineHeight, 1e-3f);
}

} // namespace
} // namespace nc
