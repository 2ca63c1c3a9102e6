/*
 * Builds sprites, and paints the white rounded rectangles that are stretched into panels, outlines
 * and shadows. Each pixel's alpha comes from its distance to the shape's edge, and the slice
 * borders are set to enclose the corners.
 */
#include "engine/ui/Sprite.h"

#include "engine/render/Texture.h"

#include <algorithm>
#include <cmath>

namespace nc::ui {

std::shared_ptr<Sprite> Sprite::create(std::shared_ptr<Texture> texture, float pixelsPerUnit) {
    auto s = std::make_shared<Sprite>();
    s->texture = std::move(texture);
    // width and height divide by this, so zero and negative values become 1.
    s->pixelsPerUnit = pixelsPerUnit > 0 ? pixelsPerUnit : 1.0f;
    return s;
}

std::shared_ptr<Sprite> Sprite::sliced(std::shared_ptr<Texture> texture, float border, float pixelsPerUnit) {
    auto s = create(std::move(texture), pixelsPerUnit);
    s->borderLeft = s->borderTop = s->borderRight = s->borderBottom = std::max(border, 0.0f);
    return s;
}

float Sprite::width() const {
    return texture ? static_cast<float>(texture->width()) * uv.width / pixelsPerUnit : 0.0f;
}

float Sprite::height() const {
    return texture ? static_cast<float>(texture->height()) * uv.height / pixelsPerUnit : 0.0f;
}

float roundedRectPadding(float softness) {
    // Half of the fade lies outside the shape, plus one spare pixel: softness 1 gives 2, softness
    // 12 gives 7.
    return std::ceil(std::max(softness, 1.0f) * 0.5f) + 1.0f;
}

std::shared_ptr<Sprite> makeRoundedRectSprite(int radius, float softness, float ring) {
    radius = std::clamp(radius, 1, 256);
    softness = std::clamp(softness, 1.0f, 128.0f);
    float pad = roundedRectPadding(softness);
    // Two pixels of plain middle between the corners keep filtering clean.
    int size = static_cast<int>(2 * (static_cast<float>(radius) + pad)) + 2;
    auto texture = std::make_shared<Texture>(size, size);
    float half = static_cast<float>(size) * 0.5f;
    // Radius 12 with softness 1 gives pad 2, size 30, half 15 and inner 13.
    float inner = half - pad; // half size of the shape
    float r = static_cast<float>(radius);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Signed distance to the rounded rectangle, negative inside.
            float px = std::fabs(static_cast<float>(x) + 0.5f - half) - (inner - r);
            float py = std::fabs(static_cast<float>(y) + 0.5f - half) - (inner - r);
            float outside = std::hypot(std::max(px, 0.0f), std::max(py, 0.0f));
            // Beyond a corner's centre the first term counts, a true round distance; nearer the
            // middle the second does, the distance to the closest side.
            float d = outside + std::min(std::max(px, py), 0.0f) - r;
            auto coverage = [&](float dist) {
                // Alpha is one half right on the edge, and the fade reaches softness / 2 to either
                // side.
                float a = std::clamp(0.5f - dist / softness, 0.0f, 1.0f);
                return softness > 1.0f ? a * a * (3.0f - 2.0f * a) : a; // a smooth fall-off for shadows
            };
            float a = coverage(d);
            // Takes away the same shape shrunk by the ring width, which leaves the band between
            // the two edges.
            if (ring > 0) a = std::max(a - coverage(d + ring), 0.0f);
            texture->setPixel(x, y, Color{1, 1, 1, a});
        }
    }
    // The border holds the whole corner and its fade, so only the plain middle is stretched.
    auto sprite = Sprite::sliced(texture, static_cast<float>(radius) + pad);
    sprite->clearCentre = ring > 0; // a ring is never thicker than the corner
    return sprite;
}

} // namespace nc::ui
