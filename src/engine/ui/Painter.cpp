/*
 * Turns widget shapes into canvas calls: flat fills, whole, partial or nine-sliced sprites,
 * rounded rectangles and anchored text. A rounded rectangle is itself a sliced sprite, requested
 * from the UI system at a radius that suits the screen scale and drawn through the same slicing
 * code. Empty rectangles draw nothing.
 */
#include "engine/ui/Painter.h"

#include "engine/render/Texture.h"
#include "engine/render/text/Font.h"
#include "engine/render/text/StyledText.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <cmath>

namespace nc::ui {

namespace {

constexpr int MAX_SHAPE_RADIUS = 96; // texture pixels

// Screen pixels per canvas unit under the canvas transform.
float pixelScale(const Canvas2D& canvas) {
    // The length of the transformed y axis, which rotation leaves unchanged. A collapsed transform
    // gives 1, since callers divide by the result.
    const Mat4& m = canvas.transform();
    float s = glm::length(Vec2(m[1][0], m[1][1]));
    return s > 1e-4f ? s : 1.0f;
}

} // namespace

void Painter::fill(const Rect2D& r, const Color& color) {
    if (r.width <= 0 || r.height <= 0 || color.a <= 0) return;
    canvas_.fillRect(r, color);
}

void Painter::spritePart(const Sprite& s, const Rect2D& r, const Rect2D& part, const Color& color) {
    if (!s.texture || r.width <= 0 || r.height <= 0) return;
    // `part` is a fraction of the sprite, mapped into the sprite's own region of the texture.
    Rect2D uv{s.uv.x + s.uv.width * part.x, s.uv.y + s.uv.height * part.y, s.uv.width * part.width,
              s.uv.height * part.height};
    canvas_.drawTexture(*s.texture, r, color, uv);
}

void Painter::sprite(const Sprite& s, const Rect2D& r, const Color& color, bool sliced, float borderScale,
                     bool skipCentre) {
    if (!s.texture || r.width <= 0 || r.height <= 0 || color.a <= 0) return;
    if (!sliced || !s.hasBorder()) {
        canvas_.drawTexture(*s.texture, r, color, s.uv);
        return;
    }
    float tw = static_cast<float>(s.texture->width()), th = static_cast<float>(s.texture->height());
    float k = borderScale / s.pixelsPerUnit;
    // Borders in canvas units, shrunk together when the rectangle is smaller than they are.
    float l = s.borderLeft * k, rt = s.borderRight * k, t = s.borderTop * k, b = s.borderBottom * k;
    // Without this the opposite borders would overlap: 20 + 20 in a width of 30 gives f = 0.75, so
    // 15 each.
    if (l + rt > r.width) {
        float f = r.width / (l + rt);
        l *= f;
        rt *= f;
    }
    if (t + b > r.height) {
        float f = r.height / (t + b);
        t *= f;
        b *= f;
    }
    const float xs[4] = {r.x, r.x + l, r.x + r.width - rt, r.x + r.width};
    const float ys[4] = {r.y, r.y + t, r.y + r.height - b, r.y + r.height};
    // Texture cuts use the full border sizes, even when the drawn borders were shrunk, so corners
    // are scaled down and not cropped.
    const float us[4] = {s.uv.x, s.uv.x + s.borderLeft / tw, s.uv.x + s.uv.width - s.borderRight / tw,
                         s.uv.x + s.uv.width};
    const float vs[4] = {s.uv.y, s.uv.y + s.borderTop / th, s.uv.y + s.uv.height - s.borderBottom / th,
                         s.uv.y + s.uv.height};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            Rect2D cell{xs[col], ys[row], xs[col + 1] - xs[col], ys[row + 1] - ys[row]};
            if (cell.width <= 0 || cell.height <= 0) continue;
            // The middle cell is left out for hollow sprites, or when the caller says something
            // else covers it.
            if (row == 1 && col == 1 && (s.clearCentre || skipCentre)) continue;
            canvas_.drawTexture(*s.texture, cell, color,
                                Rect2D{us[col], vs[row], us[col + 1] - us[col], vs[row + 1] - vs[row]});
        }
}

void Painter::roundedRect(const Rect2D& r, float radius, const Color& color, float softness, float ring,
                          bool centreCovered) {
    if (r.width <= 0 || r.height <= 0 || color.a <= 0) return;
    radius = std::clamp(radius, 0.0f, std::min(r.width, r.height) * 0.5f);
    float px = pixelScale(canvas_);
    // Corners under half a screen pixel would not show, so plain fills replace the texture unless
    // a soft edge is wanted.
    if (radius * px < 0.5f && softness <= 0) {
        if (ring <= 0) {
            fill(r, color);
            return;
        }
        float w = std::min(ring, std::min(r.width, r.height) * 0.5f);
        fill({r.x, r.y, r.width, w}, color);
        fill({r.x, r.y + r.height - w, r.width, w}, color);
        // The side strips run between the top and bottom ones; overlapping corners would look
        // darker in a translucent colour.
        fill({r.x, r.y + w, w, r.height - 2 * w}, color);
        fill({r.x + r.width - w, r.y + w, w, r.height - 2 * w}, color);
        return;
    }
    // A texture whose pixels are about the size of the screen's keeps the
    // edge anti-aliased without blurring it.
    int radiusPx = std::clamp(static_cast<int>(std::lround(radius * px)), 1, MAX_SHAPE_RADIUS);
    // Radius 10 at 2 pixels per unit gives 20 texture pixels and k = 0.5, so a softness of 4
    // becomes 8. Past MAX_SHAPE_RADIUS k grows instead and the texture is stretched. The lower
    // bound keeps k above zero for a square shape with a soft edge.
    float k = std::max(radius, 0.5f / px) / static_cast<float>(radiusPx); // canvas units per texture pixel
    float softPx = std::max(1.0f, std::round(softness / k));
    // A ring stays at least one texture pixel wide, so a thin outline does not vanish, and no
    // wider than the radius.
    float ringPx = ring > 0 ? std::clamp(std::round(ring / k), 1.0f, static_cast<float>(radiusPx)) : 0.0f;
    std::shared_ptr<Sprite> shape = system_.roundedRectSprite(radiusPx, softPx, ringPx);
    // The padding is in texture pixels; k turns it into canvas units, and the rectangle grows by
    // it on each side.
    float pad = roundedRectPadding(softPx) * k;
    Rect2D outer{r.x - pad, r.y - pad, r.width + 2 * pad, r.height + 2 * pad};
    sprite(*shape, outer, color, true, k, centreCovered);
}

Vec2 Painter::text(Font& font, std::string_view text, const Rect2D& r, float size, const Color& color,
                   TextAnchor anchor, bool italic) {
    if (text.empty() || size <= 0) return Vec2(0.0f);
    Vec2 measured = canvas_.measureText(font, text, size);
    Vec2 at = anchorPosition(anchor, r, measured);
    // Transparent text is not drawn, but its size is still returned, so a caller can rely on it
    // while text fades.
    if (color.a > 0) drawStyledText(canvas_, font, text, at, size, color, italic);
    return measured;
}

} // namespace nc::ui
