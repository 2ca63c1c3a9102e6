/*
 * Paints anti-aliased shapes and text into an in-memory image and hands the result over as a
 * texture. A shape is a function giving the signed distance from a point; each pixel centre is
 * turned into units, its distance into coverage, and the paint is composited in call order. Fills,
 * strokes and glyphs all end in blend(), which keeps the shared buffer premultiplied, while
 * pixel() and toTexture() divide the alpha out again. A mask cuts only what is already painted, so
 * a border drawn after it stays whole.
 */
#include "hud/art/Raster.h"

#include "engine/render/Texture.h"
#include "engine/render/text/Font.h"
#include "engine/render/text/StyledText.h"
#include "engine/render/text/Utf8.h"

#include <algorithm>
#include <cmath>

namespace nc::hud {

namespace {

constexpr float ITALIC_SLANT = 0.2f;
constexpr int BLEED_PASSES = 1; // bilinear filtering reads one pixel around an edge

// Turns a distance into an edge ramp one pixel wide. At 2 pixels a unit, a point on the edge gets
// 0.5, one 0.25 units outside gets 0 and one 0.25 units inside gets 1.
float coverageAt(float distanceUnits, float scale) {
    return std::clamp(0.5f - distanceUnits * scale, 0.0f, 1.0f);
}

} // namespace

Rgba mix(const Rgba& a, const Rgba& b, float t) {
    // Callers pass ramps that overshoot on purpose: with t * 1.2 the second colour is reached at t
    // = 0.83 and then held.
    t = std::clamp(t, 0.0f, 1.0f);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// Replaces the alpha rather than scaling it, so any alpha the colour had is lost.
Rgba withAlpha(Rgba c, float a) {
    c.a = a;
    return c;
}

// Each side is at least one pixel, so the buffer is never empty. The buffer's size is read from
// width_ and height_, which must stay declared before it.
Raster::Raster(float widthUnits, float heightUnits, float pixelsPerUnit)
    : width_(std::max(1, static_cast<int>(std::lround(widthUnits * pixelsPerUnit)))),
      height_(std::max(1, static_cast<int>(std::lround(heightUnits * pixelsPerUnit)))),
      scale_(pixelsPerUnit > 0 ? pixelsPerUnit : 1.0f),
      premultiplied_(static_cast<size_t>(width_) * height_) {}

Raster Raster::fromPixels(int width, int height, const std::vector<uint8_t>& rgba, float pixelsPerUnit) {
    float k = pixelsPerUnit > 0 ? pixelsPerUnit : 1.0f;
    Raster r(static_cast<float>(std::max(width, 1)) / k, static_cast<float>(std::max(height, 1)) / k, k);
    // A buffer that is too short fills only the leading pixels; the rest stay transparent.
    size_t n = std::min(r.premultiplied_.size() * 4, rgba.size()) / 4;
    if (r.width_ != width) n = 0; // rounding changed the size: start blank rather than skewed
    for (size_t i = 0; i < n; ++i) {
        float a = rgba[i * 4 + 3] / 255.0f;
        r.premultiplied_[i] = {rgba[i * 4] / 255.0f * a, rgba[i * 4 + 1] / 255.0f * a,
                               rgba[i * 4 + 2] / 255.0f * a, a};
    }
    return r;
}

// Source-over with a straight colour on a premultiplied pixel: half-covered opaque white on an
// empty pixel stores 0.5 in all four channels. The index is not checked, so callers clip first.
void Raster::blend(int index, const Rgba& c, float coverage) {
    float a = c.a * coverage;
    if (a <= 0) return;
    Rgba& d = premultiplied_[index];
    d.r = c.r * a + d.r * (1 - a);
    d.g = c.g * a + d.g * (1 - a);
    d.b = c.b * a + d.b * (1 - a);
    d.a = a + d.a * (1 - a);
}

void Raster::fill(const Distance& shape, const Rgba& color) {
    fill(shape, [&color](Vec2) { return color; });
}

void Raster::fill(const Distance& shape, const Paint& paint) {
    // Blocks whose centre lies further from the shape than the block's own
    // radius cannot touch it: most of an image is skipped a block at a time.
    constexpr int BLOCK = 8;
    // In pixels this is 5.66 + 1 = 6.66, or 3.33 units at scale 2. A distance function that
    // overstates the distance would lose whole blocks here.
    const float reach = (BLOCK * 0.7072f + 1.0f) / scale_; // half-diagonal plus the edge ramp, in units
    for (int by = 0; by < height_; by += BLOCK)
        for (int bx = 0; bx < width_; bx += BLOCK) {
            int x1 = std::min(bx + BLOCK, width_), y1 = std::min(by + BLOCK, height_);
            Vec2 centre((bx + x1) * 0.5f / scale_, (by + y1) * 0.5f / scale_);
            if (shape(centre) > reach) continue;
            for (int y = by; y < y1; ++y)
                for (int x = bx; x < x1; ++x) {
                    Vec2 p((x + 0.5f) / scale_, (y + 0.5f) / scale_);
                    float cov = coverageAt(shape(p), scale_);
                    if (cov > 0) blend(y * width_ + x, paint(p), cov);
                }
        }
}

// The absolute distance is 0 on the outline and grows both ways, so taking off half the width
// leaves a band: width 2 covers distances from -1 to 1.
void Raster::stroke(const Distance& shape, float width, const Rgba& color) {
    fill([&](Vec2 p) { return std::fabs(shape(p)) - width * 0.5f; }, color);
}

// Visits every pixel, since those far outside the shape are the ones to clear. Scaling all four
// premultiplied channels alike fades a pixel without changing its straight colour.
void Raster::mask(const Distance& shape) {
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) {
            Vec2 p((x + 0.5f) / scale_, (y + 0.5f) / scale_);
            float keep = coverageAt(shape(p), scale_);
            Rgba& d = premultiplied_[y * width_ + x];
            d.r *= keep;
            d.g *= keep;
            d.b *= keep;
            d.a *= keep;
        }
}

// Rounds and clamps the pixel size exactly as text() does and sums the same advances; the two must
// stay in step or measured captions will not match drawn ones.
float Raster::textWidth(Font& font, std::string_view text, float size) const {
    int px =
        std::clamp(static_cast<int>(std::lround(size * scale_)), Font::MIN_PIXEL_SIZE, Font::MAX_PIXEL_SIZE);
    float width = 0;
    for (size_t i = 0; i < text.size();)
        width += font.glyph(utf8::next(text, i), px).advance;
    return width / scale_;
}

void Raster::text(Font& font, std::string_view text, Vec2 baseline, float size, const Rgba& color,
                  bool italic) {
    if (!font.valid()) return;
    int px =
        std::clamp(static_cast<int>(std::lround(size * scale_)), Font::MIN_PIXEL_SIZE, Font::MAX_PIXEL_SIZE);
    // From here on positions are in pixels, with y growing downwards.
    float penX = baseline.x * scale_, penY = baseline.y * scale_;
    for (size_t i = 0; i < text.size();) {
        char32_t cp = utf8::next(text, i);
        // Chinese captions stand upright in the italic HUD face: their font has no italic.
        float slant = italic && !keepsUpright(cp) ? ITALIC_SLANT : 0.0f;
        const Glyph& g = font.glyph(cp, px);
        if (g.present && g.size.x > 0 && g.size.y > 0) {
            const Texture& page = *font.atlas().page(g.page);
            int u0 = static_cast<int>(std::lround(g.uv0.x * page.width()));
            int v0 = static_cast<int>(std::lround(g.uv0.y * page.height()));
            int gw = static_cast<int>(g.size.x), gh = static_cast<int>(g.size.y);
            for (int row = 0; row < gh; ++row) {
                float y = penY + g.offset.y + row;
                // A row 20 pixels above the baseline moves 4 pixels right; rows below it move
                // left.
                float shear = (penY - y) * slant; // rows above the baseline lean right
                for (int col = 0; col < gw; ++col) {
                    float cov =
                        page.pixels()[static_cast<size_t>(v0 + row) * page.width() + (u0 + col)] / 255.0f;
                    if (cov <= 0) continue;
                    // Split the sheared pixel over its two neighbours so slanted stems stay smooth.
                    float fx = penX + g.offset.x + col + shear;
                    // Floor, not a cast, keeps t within 0..1 left of the image: -0.3 gives column
                    // -1 and t = 0.7, so column 0 still gets its share.
                    int x0 = static_cast<int>(std::floor(fx));
                    float t = fx - x0;
                    int iy = static_cast<int>(y);
                    if (iy < 0 || iy >= height_) continue;
                    if (x0 >= 0 && x0 < width_) blend(iy * width_ + x0, color, cov * (1 - t));
                    if (x0 + 1 >= 0 && x0 + 1 < width_) blend(iy * width_ + x0 + 1, color, cov * t);
                }
            }
        }
        // Outside the test above, so a glyph with nothing to draw still moves the pen.
        penX += g.advance;
    }
}

Rgba Raster::pixel(int x, int y) const {
    const Rgba& p = premultiplied_[static_cast<size_t>(y) * width_ + x];
    // Avoids dividing by zero. The coordinates are not checked and must lie inside the image.
    if (p.a <= 0) return {};
    return {p.r / p.a, p.g / p.a, p.b / p.a, p.a};
}

std::shared_ptr<Texture> Raster::toTexture() const {
    std::vector<Rgba> colour(premultiplied_.size());
    std::vector<char> known(premultiplied_.size());
    for (size_t i = 0; i < colour.size(); ++i) {
        const Rgba& p = premultiplied_[i];
        known[i] = p.a > 0;
        if (known[i]) colour[i] = {p.r / p.a, p.g / p.a, p.b / p.a, p.a};
    }
    // Transparent pixels take the average colour of their painted neighbours.
    for (int pass = 0; pass < BLEED_PASSES; ++pass) {
        // New pixels are marked in a copy, so within one pass they do not feed their neighbours
        // and the colour spreads one pixel at a time.
        std::vector<char> next = known;
        for (int y = 0; y < height_; ++y)
            for (int x = 0; x < width_; ++x) {
                size_t i = static_cast<size_t>(y) * width_ + x;
                if (known[i]) continue;
                float r = 0, g = 0, b = 0;
                int n = 0;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        int nx = x + dx, ny = y + dy;
                        if (nx < 0 || ny < 0 || nx >= width_ || ny >= height_) continue;
                        size_t j = static_cast<size_t>(ny) * width_ + nx;
                        if (!known[j]) continue;
                        r += colour[j].r;
                        g += colour[j].g;
                        b += colour[j].b;
                        ++n;
                    }
                if (n) {
                    // Alpha stays 0: the pixel remains invisible and only lends its colour to
                    // filtering.
                    colour[i] = {r / n, g / n, b / n, 0};
                    next[i] = 1;
                }
            }
        known.swap(next);
    }
    std::vector<uint8_t> rgba(colour.size() * 4);
    // Adding 0.5 rounds to the nearest step: 0.5 becomes 128.
    auto byte = [](float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    for (size_t i = 0; i < colour.size(); ++i) {
        rgba[i * 4 + 0] = byte(colour[i].r);
        rgba[i * 4 + 1] = byte(colour[i].g);
        rgba[i * 4 + 2] = byte(colour[i].b);
        rgba[i * 4 + 3] = byte(colour[i].a);
    }
    return Texture::fromPixels(width_, height_, rgba.data());
}

float sdCircle(Vec2 p, Vec2 centre, float radius) {
    return glm::length(p - centre) - radius;
}

float sdRoundRect(Vec2 p, Vec2 centre, Vec2 halfSize, float radius) {
    // Measures from a box shrunk by the radius, which is taken off again at the end. Outside that
    // box the length term counts; inside, the negative larger component does.
    Vec2 q = glm::abs(p - centre) - halfSize + Vec2(radius);
    return glm::length(glm::max(q, Vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - radius;
}

float sdCapsule(Vec2 p, Vec2 a, Vec2 b, float radius) {
    Vec2 pa = p - a, ba = b - a;
    float len2 = glm::dot(ba, ba);
    // Clamping to the segment gives the round ends; when a and b coincide the shape is a circle.
    float h = len2 > 0 ? std::clamp(glm::dot(pa, ba) / len2, 0.0f, 1.0f) : 0.0f;
    return glm::length(pa - ba * h) - radius;
}

float sdPolygon(Vec2 p, const std::vector<Vec2>& v) {
    // Too few corners count as very far away, so a fill paints nothing.
    if (v.size() < 3) return 1e9f;
    // Distances stay squared until the single root at the end.
    float d = glm::dot(p - v[0], p - v[0]);
    bool inside = false;
    for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
        Vec2 e = v[j] - v[i], w = p - v[i];
        float len2 = glm::dot(e, e);
        Vec2 b = w - e * (len2 > 0 ? std::clamp(glm::dot(w, e) / len2, 0.0f, 1.0f) : 0.0f);
        d = std::min(d, glm::dot(b, b));
        // Crossing count for inside / outside.
        bool c1 = p.y >= v[i].y, c2 = p.y<v[j].y, c3 = e.x * w.y> e.y * w.x;
        // Flips for each edge crossed by a ray towards +x. Pairing >= with < counts a corner level
        // with the point once, not twice, and either corner order works.
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) inside = !inside;
    }
    return (inside ? -1.0f : 1.0f) * std::sqrt(d);
}

float sdArc(Vec2 p, Vec2 centre, float radius, float from, float to, float width) {
    Vec2 d = p - centre;
    float angle = std::atan2(d.y, d.x);
    const float twoPi = 2 * math::PI;
    float span = to - from;
    float rel = std::fmod(angle - from, twoPi);
    // Brings the angle into one turn from the start. For an arc from -50 to 235 degrees the span
    // is 285: a point at 180 gives 230 and lies along the ring, one at -90 gives 320 and falls in
    // the gap. `to` must not be below `from`, or only the two end caps remain.
    if (rel < 0) rel += twoPi;
    if (rel <= span) return std::fabs(glm::length(d) - radius) - width * 0.5f;
    Vec2 a = centre + radius * Vec2(std::cos(from), std::sin(from));
    Vec2 b = centre + radius * Vec2(std::cos(to), std::sin(to));
    return std::min(glm::length(p - a), glm::length(p - b)) - width * 0.5f;
}

} // namespace nc::hud
