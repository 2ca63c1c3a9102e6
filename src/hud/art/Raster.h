#pragma once

#include "engine/core/Math.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

namespace nc {

class Font;
class Texture;

namespace hud {

// Straight (not premultiplied) RGBA, 0..1.
struct Rgba {
    float r = 0, g = 0, b = 0, a = 0;
};
Rgba mix(const Rgba& a, const Rgba& b, float t);
Rgba withAlpha(Rgba c, float a);

// A small anti-aliased painter for the HUD's images. Shapes are given by a
// signed distance in canvas units (negative inside; never more than the true
// distance, so far-away blocks of pixels can be skipped) and painted at
// `pixelsPerUnit` pixels a unit, so the same drawing comes out sharp at any
// resolution. Paint composites "over" what is already there.
class Raster {
public:
    using Distance = std::function<float(Vec2)>;
    using Paint = std::function<Rgba(Vec2)>;

    Raster(float widthUnits, float heightUnits, float pixelsPerUnit);
    // Starts from an existing picture of width × height RGBA pixels (rows from the top).
    static Raster fromPixels(int width, int height, const std::vector<uint8_t>& rgba, float pixelsPerUnit);

    int pixelWidth() const { return width_; }
    int pixelHeight() const { return height_; }
    float scale() const { return scale_; }

    void fill(const Distance& shape, const Rgba& color);
    void fill(const Distance& shape, const Paint& paint);
    // Paints `color` over the outline of a shape, `width` units wide, centred on its edge.
    void stroke(const Distance& shape, float width, const Rgba& color);
    // One line of text with its baseline starting at `baseline` (units).
    void text(Font& font, std::string_view text, Vec2 baseline, float size, const Rgba& color,
              bool italic = false);
    // Width of one line of text in units.
    float textWidth(Font& font, std::string_view text, float size) const;
    // Makes pixels outside `shape` transparent again (cut-outs, corner rounding).
    void mask(const Distance& shape);

    // The pixels as a texture, with the colour of transparent pixels bled
    // from their neighbours so filtering leaves no dark fringe.
    std::shared_ptr<Texture> toTexture() const;
    // Straight-alpha pixel at column x, row y (from the top).
    Rgba pixel(int x, int y) const;

private:
    void blend(int index, const Rgba& c, float coverage);

    int width_;
    int height_;
    float scale_;
    std::vector<Rgba> premultiplied_;
};

// Signed distances in units, negative inside.
float sdCircle(Vec2 p, Vec2 centre, float radius);
float sdRoundRect(Vec2 p, Vec2 centre, Vec2 halfSize, float radius);
// A capsule around the segment a-b.
float sdCapsule(Vec2 p, Vec2 a, Vec2 b, float radius);
// Any simple polygon (convex or not), corners in order.
float sdPolygon(Vec2 p, const std::vector<Vec2>& corners);
// A ring of the given width along a circle, from angle `from` to `to`
// (radians, clockwise on screen from +x), with round ends.
float sdArc(Vec2 p, Vec2 centre, float radius, float from, float to, float width);

} // namespace hud
} // namespace nc
