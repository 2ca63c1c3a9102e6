#pragma once

#include "engine/render/Canvas2D.h"

#include <memory>

namespace nc {
class Texture;
}

namespace nc::ui {

// A picture for the widgets: a texture (or part of it) with the size of its
// pixels in canvas units and, for sliced drawing, the borders that keep their
// size while the middle stretches (rounded panels and buttons).
struct Sprite {
    std::shared_ptr<Texture> texture;
    Rect2D uv{0.0f, 0.0f, 1.0f, 1.0f}; // the part of the texture, (0,0) top-left
    // Sliced borders in texture pixels.
    float borderLeft = 0, borderTop = 0, borderRight = 0, borderBottom = 0;
    // Texture pixels per canvas unit: art drawn at twice the canvas resolution is 2.
    float pixelsPerUnit = 1;
    // The middle of a sliced sprite is see-through (an outline): it is not
    // drawn, which a software rasteriser would pay for pixel by pixel.
    bool clearCentre = false;

    static std::shared_ptr<Sprite> create(std::shared_ptr<Texture> texture, float pixelsPerUnit = 1);
    // The same border on all four sides.
    static std::shared_ptr<Sprite> sliced(std::shared_ptr<Texture> texture, float border,
                                          float pixelsPerUnit = 1);

    bool hasBorder() const { return borderLeft > 0 || borderTop > 0 || borderRight > 0 || borderBottom > 0; }
    // Natural size in canvas units (zero without a texture).
    float width() const;
    float height() const;
};

// A white rounded rectangle, sliced so that it stretches to any size. Its
// corner radius is `radius` texture pixels; the edge fades over `softness`
// pixels (1 for a crisp anti-aliased edge, more for a soft shadow). With a
// `ring` width (pixels) only an outline that wide is filled. The shape's
// edge lies roundedRectPadding(softness) pixels inside the texture's edge.
std::shared_ptr<Sprite> makeRoundedRectSprite(int radius, float softness, float ring = 0);
float roundedRectPadding(float softness);

} // namespace nc::ui
