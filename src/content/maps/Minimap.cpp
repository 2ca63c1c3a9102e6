/*
 * Turns a city layout into a small RGBA picture by asking, for each pixel, which road lies nearest
 * to its centre. The distance to that road's edge becomes an opacity, so outlines and fills come
 * out smooth from one sample a pixel. Layers are composited bottom to top: background, dark
 * outline, road fill, then the start bar. Nothing is kept between calls; the layout is only read.
 */
#include "content/maps/Minimap.h"

#include "content/maps/CityLayout.h"

#include <algorithm>
#include <cmath>

namespace nc::maps {

namespace {

struct Rgba {
    float r, g, b, a;
};

// "Over" compositing of straight-alpha colours.
Rgba over(const Rgba& top, const Rgba& under) {
    // The result is straight alpha again, so the weighted sum is divided by the combined alpha;
    // the early return avoids 0/0 when both layers are clear.
    float a = top.a + under.a * (1 - top.a);
    if (a <= 0) return {0, 0, 0, 0};
    auto ch = [&](float t, float u) { return (t * top.a + u * under.a * (1 - top.a)) / a; };
    return {ch(top.r, under.r), ch(top.g, under.g), ch(top.b, under.b), a};
}

// One-pixel ramp centred on the edge: half a pixel inside gives 1, on the edge 0.5, half a pixel
// outside 0.
float coverage(float edgeDistancePx) {
    return std::clamp(0.5f - edgeDistancePx, 0.0f, 1.0f);
}

} // namespace

MinimapImage renderMinimap(const CityLayout& L, int maxSize) {
    MinimapImage img;
    maxSize = std::clamp(maxSize, 16, 2048);
    const float wx = std::max(1.0f, L.worldEnd.x), wz = std::max(1.0f, L.worldEnd.z);
    // One scale serves both axes, so the shape is not stretched: a 2000 x 1000 m world at maxSize
    // 200 gives 0.1 px/m and a 200 x 100 picture.
    const float scale = maxSize / std::max(wx, wz); // pixels per metre
    img.width = std::max(1, static_cast<int>(std::lround(wx * scale)));
    img.height = std::max(1, static_cast<int>(std::lround(wz * scale)));
    img.worldSize = Vec2(wx, wz);
    img.pixels.assign(static_cast<size_t>(img.width) * img.height * 4, 0);

    // Away from the thin road lines the picture is nearly clear, so a car
    // beside the player still shows under it.
    const Rgba background{0.04f, 0.06f, 0.09f, 0.16f};
    const Rgba outline{0.02f, 0.03f, 0.05f, 0.6f};
    const Rgba mainRoad{0.92f, 0.95f, 0.98f, 0.88f};
    const Rgba subRoad{0.65f, 0.85f, 0.95f, 0.8f};
    const Rgba startMark{1.0f, 0.25f, 0.2f, 1.0f};
    const float outlinePx = 1.2f;
    const float minHalfPx = 1.4f; // keep narrow roads visible on small maps

    const Vec2 startP(L.startLine.pos.x, L.startLine.pos.z);
    const Vec2 startF(L.startLine.forward.x, L.startLine.forward.z);

    for (int y = 0; y < img.height; ++y) {
        for (int x = 0; x < img.width; ++x) {
            // Samples at the pixel's centre; z is flipped because row 0 is the top of the picture,
            // where world z is largest.
            Vec2 w((x + 0.5f) / scale, wz - (y + 0.5f) / scale);
            Rgba c = background;
            RoadIndex::Hit hit = L.roads.nearest(w, 40);
            if (hit.road >= 0) {
                // At 0.1 px/m a 9 m half width is only 0.9 px, so it is raised to 1.4.
                float half = std::max(L.roads.halfWidth(hit.road) * scale, minHalfPx);
                float edge = hit.distance * scale - half; // pixels outside the road edge
                c = over(Rgba{outline.r, outline.g, outline.b, outline.a * coverage(edge - outlinePx)}, c);
                const Rgba& fill = hit.road == 0 ? mainRoad : subRoad;
                c = over(Rgba{fill.r, fill.g, fill.b, fill.a * coverage(edge)}, c);
                // The start line: a red bar across the main road.
                Vec2 d = w - startP;
                float along = std::fabs(glm::dot(d, startF)) * scale;
                float across = std::fabs(d.x * startF.y - d.y * startF.x) * scale;
                // The 1.5 limit is where coverage(along - 1) reaches 0, so the bar fades out
                // without a hard cut.
                if (hit.road == 0 && along < 1.5f && across < half + 1.0f)
                    c = over(Rgba{startMark.r, startMark.g, startMark.b, coverage(along - 1.0f)}, c);
            }
            uint8_t* px = &img.pixels[(static_cast<size_t>(y) * img.width + x) * 4];
            px[0] = static_cast<uint8_t>(std::lround(std::clamp(c.r, 0.0f, 1.0f) * 255));
            px[1] = static_cast<uint8_t>(std::lround(std::clamp(c.g, 0.0f, 1.0f) * 255));
            px[2] = static_cast<uint8_t>(std::lround(std::clamp(c.b, 0.0f, 1.0f) * 255));
            px[3] = static_cast<uint8_t>(std::lround(std::clamp(c.a, 0.0f, 1.0f) * 255));
        }
    }
    return img;
}

} // namespace nc::maps
