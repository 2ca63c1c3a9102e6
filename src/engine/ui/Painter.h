#pragma once

#include "engine/core/Math.h"
#include "engine/render/Canvas2D.h"
#include "engine/render/TextAnchor.h"

#include <string_view>

namespace nc {
class Font;
}

namespace nc::ui {

struct Sprite;
class UiSystem;

using TextAnchor = nc::TextAnchor;

// Where widgets draw during the UI pass: the 2D canvas with the canvas-to-
// pixel transform set, and helpers for sprites and text in canvas units.
class Painter {
public:
    Painter(Canvas2D& canvas, UiSystem& system) : canvas_(canvas), system_(system) {}

    Canvas2D& canvas() { return canvas_; }
    UiSystem& system() { return system_; }

    void fill(const Rect2D& r, const Color& color);
    // Stretched over the rectangle, or 9-sliced when the sprite has borders
    // and `sliced` is true; `borderScale` scales the borders' size.
    // `skipCentre` leaves out the middle of a sliced sprite that something
    // opaque will cover anyway.
    void sprite(const Sprite& sprite, const Rect2D& r, const Color& color, bool sliced, float borderScale = 1,
                bool skipCentre = false);
    // The part `part` (0..1 of the rectangle, top-left origin) of a stretched sprite.
    void spritePart(const Sprite& sprite, const Rect2D& r, const Rect2D& part, const Color& color);
    // A rounded rectangle of this corner radius (canvas units); `softness` in
    // canvas units fades the edge (0: crisp); a `ring` width draws only an
    // outline that wide, inside the rectangle.
    void roundedRect(const Rect2D& r, float radius, const Color& color, float softness = 0, float ring = 0,
                     bool centreCovered = false);
    // Text placed in the rectangle by the anchor; returns its size.
    Vec2 text(Font& font, std::string_view text, const Rect2D& r, float size, const Color& color,
              TextAnchor anchor, bool italic = false);

private:
    Canvas2D& canvas_;
    UiSystem& system_;
};

using nc::anchorPosition;

} // namespace nc::ui
