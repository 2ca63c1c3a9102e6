/*
 * Turns rectangles, textures and text into one flat vertex list in pixels, split into batches that
 * share a texture and clip. The transform and the innermost clip are applied as each call is made,
 * so changing them later leaves queued quads alone. All drawing ends in addQuad, which appends in
 * call order and so keeps later quads on top. The clip stack always holds the full target at its
 * bottom.
 */
#include "engine/render/Canvas2D.h"

#include "engine/core/Log.h"
#include "engine/render/Texture.h"
#include "engine/render/text/Font.h"
#include "engine/render/text/Utf8.h"

#include <algorithm>
#include <cmath>

namespace nc {

namespace {
constexpr float ITALIC_SLANT = 0.2f; // x shift per unit of height above the baseline
uint8_t toByte(float v) {
    // Adding 0.5 rounds to the nearest step: 0.5 gives 127.5 + 0.5 = 128. The clamp keeps
    // out-of-range colours from overflowing the byte.
    return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}
} // namespace

uint32_t packColor(const Color& c) {
    return static_cast<uint32_t>(toByte(c.r)) | static_cast<uint32_t>(toByte(c.g)) << 8 |
           static_cast<uint32_t>(toByte(c.b)) << 16 | static_cast<uint32_t>(toByte(c.a)) << 24;
}

void Canvas2D::begin(int width, int height) {
    width_ = std::max(width, 1);
    height_ = std::max(height, 1);
    transform_ = Mat4(1.0f);
    clear();
}

// Keeps the transform and the size, but drops open clips. The full-target clip is pushed back
// because pushClip and addQuad read clips_.back() without checking for an empty stack.
void Canvas2D::clear() {
    vertices_.clear();
    batches_.clear();
    clips_.clear();
    clips_.push_back(Clip{0, 0, width_, height_});
}

void Canvas2D::setTransform(const Mat4& m) {
    transform_ = m;
}

Vec2 Canvas2D::apply(const Vec2& p) const {
    Vec4 r = transform_ * Vec4(p, 0.0f, 1.0f);
    return Vec2(r.x, r.y);
}

float Canvas2D::rasterScale() const {
    // Length of the transformed y axis, so rotation does not change it. A transform that flattens
    // y falls back to 1, which keeps text sizes usable.
    float s = glm::length(Vec2(transform_[1][0], transform_[1][1]));
    return s > 1e-4f ? s : 1.0f;
}

void Canvas2D::pushClip(const Rect2D& r) {
    Vec2 c[4] = {apply({r.x, r.y}), apply({r.x + r.width, r.y}), apply({r.x + r.width, r.y + r.height}),
                 apply({r.x, r.y + r.height})};
    // Clips are axis-aligned, so a rotated rectangle clips to the box around its four corners.
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (const Vec2& p : c) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    const Clip& outer = clips_.back();
    // Rounds outward so partly covered pixels stay visible: 10.4 to 20.2 becomes 10 to 21, a width
    // of 11.
    int ix0 = std::max(outer.x, static_cast<int>(std::floor(x0)));
    int iy0 = std::max(outer.y, static_cast<int>(std::floor(y0)));
    int ix1 = std::min(outer.x + outer.w, static_cast<int>(std::ceil(x1)));
    int iy1 = std::min(outer.y + outer.h, static_cast<int>(std::ceil(y1)));
    // A rectangle outside the enclosing clip is still pushed, with zero size, so that its popClip
    // stays matched; addQuad then drops what is drawn inside it.
    clips_.push_back(Clip{ix0, iy0, std::max(0, ix1 - ix0), std::max(0, iy1 - iy0)});
}

void Canvas2D::popClip() {
    if (clips_.size() <= 1) {
        Log::warning("Canvas2D::popClip without a matching pushClip");
        return;
    }
    clips_.pop_back();
}

void Canvas2D::addQuad(const Vec2 (&pixels)[4], const Vec2 (&uvs)[4], uint32_t color,
                       const Texture* texture) {
    const Clip& clip = clips_.back();
    if (clip.w <= 0 || clip.h <= 0 || (color >> 24) == 0) return;
    Batch* b = batches_.empty() ? nullptr : &batches_.back();
    // Compares with the last batch only, since joining an earlier one would change the drawing
    // order. Textures A, B, A therefore make three batches.
    if (!b || b->texture != texture || b->clipX != clip.x || b->clipY != clip.y || b->clipWidth != clip.w ||
        b->clipHeight != clip.h) {
        batches_.push_back(
            Batch{texture, static_cast<int>(vertices_.size()), 0, clip.x, clip.y, clip.w, clip.h});
        b = &batches_.back();
    }
    for (int i = 0; i < 4; ++i)
        vertices_.push_back(Vertex{pixels[i], uvs[i], color});
    b->vertexCount += 4;
}

void Canvas2D::drawQuad(const Vec2 (&corners)[4], const Vec2 (&uvs)[4], const Color& color,
                        const Texture* texture) {
    Vec2 px[4];
    for (int i = 0; i < 4; ++i)
        px[i] = apply(corners[i]);
    addQuad(px, uvs, packColor(color), texture);
}

void Canvas2D::fillRect(const Rect2D& r, const Color& color) {
    const Vec2 corners[4] = {
        {r.x, r.y}, {r.x + r.width, r.y}, {r.x + r.width, r.y + r.height}, {r.x, r.y + r.height}};
    const Vec2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    drawQuad(corners, uvs, color, nullptr);
}

void Canvas2D::drawTexture(const Texture& texture, const Rect2D& r, const Color& tint, const Rect2D& uv) {
    const Vec2 corners[4] = {
        {r.x, r.y}, {r.x + r.width, r.y}, {r.x + r.width, r.y + r.height}, {r.x, r.y + r.height}};
    const Vec2 uvs[4] = {
        {uv.x, uv.y}, {uv.x + uv.width, uv.y}, {uv.x + uv.width, uv.y + uv.height}, {uv.x, uv.y + uv.height}};
    drawQuad(corners, uvs, tint, &texture);
}

void Canvas2D::drawText(Font& font, std::string_view text, const Vec2& topLeft, float size,
                        const Color& color, bool italic) {
    if (!font.valid() || size <= 0) return;
    // Rasterise at the on-screen size so scaled text stays sharp.
    int px = std::clamp(static_cast<int>(std::lround(size * rasterScale())), Font::MIN_PIXEL_SIZE,
                        Font::MAX_PIXEL_SIZE);
    // With size 20 and a scale of 1.5, px is 30 and k is 20 / 30. When px is clamped, k makes up
    // the difference, so the layout keeps the requested size.
    float k = size / static_cast<float>(px); // raster pixels to canvas units
    Font::Metrics m = font.metrics(px);
    uint32_t packed = packColor(color);
    float slant = italic ? ITALIC_SLANT : 0.0f;
    // The pen sits on the baseline, one ascender below the top of the line.
    Vec2 pen(topLeft.x, topLeft.y + m.ascender * k);
    for (size_t i = 0; i < text.size();) {
        // Moves i past the character it reads, which is why the loop has no increment.
        char32_t cp = utf8::next(text, i);
        if (cp == '\n') {
            pen.x = topLeft.x;
            pen.y += m.lineHeight * k;
            continue;
        }
        const Glyph& g = font.glyph(cp, px);
        // Glyphs without an image, such as a space, add no quad but still advance the pen below.
        if (g.present && g.size.x > 0) {
            float x0 = pen.x + g.offset.x * k, y0 = pen.y + g.offset.y * k;
            float x1 = x0 + g.size.x * k, y1 = y0 + g.size.y * k;
            // The shift is zero on the baseline: an edge 10 units above moves 2 right, one 5 units
            // below moves 1 left.
            float s0 = (pen.y - y0) * slant, s1 = (pen.y - y1) * slant;
            const Vec2 corners[4] = {{x0 + s0, y0}, {x1 + s0, y0}, {x1 + s1, y1}, {x0 + s1, y1}};
            const Vec2 uvs[4] = {
                {g.uv0.x, g.uv0.y}, {g.uv1.x, g.uv0.y}, {g.uv1.x, g.uv1.y}, {g.uv0.x, g.uv1.y}};
            Vec2 pixels[4];
            for (int c = 0; c < 4; ++c)
                pixels[c] = apply(corners[c]);
            addQuad(pixels, uvs, packed, font.atlas().page(g.page).get());
        }
        pen.x += g.advance * k;
    }
}

Vec2 Canvas2D::measureText(Font& font, std::string_view text, float size) const {
    if (!font.valid() || size <= 0) return Vec2(0.0f);
    // Picks the raster size as drawText does, so measure under the transform used for drawing or
    // the widths may differ slightly.
    int px = std::clamp(static_cast<int>(std::lround(size * rasterScale())), Font::MIN_PIXEL_SIZE,
                        Font::MAX_PIXEL_SIZE);
    return font.measure(text, px) * (size / static_cast<float>(px));
}

} // namespace nc
