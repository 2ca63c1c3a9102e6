/*
 * Draws a widget as a flat colour, a plain or sliced sprite, or a partly filled one. Filled images
 * first work out the covered part and then cut the sprite to it; the others draw into the whole
 * rectangle, or into a centred one that keeps the sprite's shape.
 */
#include "engine/ui/Image.h"

#include "engine/ui/Painter.h"
#include "engine/ui/Sprite.h"

#include <algorithm>

namespace nc::ui {

Rect2D Image::filledRect(const Rect2D& where) const {
    float t = std::clamp(fillAmount, 0.0f, 1.0f);
    if (fillMethod == FillMethod::Horizontal) return Rect2D{where.x, where.y, where.width * t, where.height};
    // y runs down, so a vertical fill lowers its top edge: height 100 at 0.25 covers the 25 units
    // from y + 75.
    float h = where.height * t;
    return Rect2D{where.x, where.y + where.height - h, where.width, h};
}

void Image::draw(Painter& painter, const Rect2D& where) {
    if (color.a <= 0) return;
    if (type == Type::Filled) {
        Rect2D part = filledRect(where);
        if (part.width <= 0 || part.height <= 0) return;
        if (!sprite || !sprite->texture) {
            painter.fill(part, color);
            return;
        }
        if (sprite->hasBorder()) {
            // A sliced bar keeps its rounded ends: the whole bar, cut at the fill.
            painter.canvas().pushClip(part);
            painter.sprite(*sprite, where, color, true);
            painter.canvas().popClip();
            return;
        }
        float t = std::clamp(fillAmount, 0.0f, 1.0f);
        // Cuts the texture by the same share as the rectangle, so the picture is revealed rather
        // than squeezed.
        Rect2D uvPart = fillMethod == FillMethod::Horizontal ? Rect2D{0, 0, t, 1} : Rect2D{0, 1 - t, 1, t};
        painter.spritePart(*sprite, part, uvPart, color);
        return;
    }
    if (!sprite || !sprite->texture) {
        painter.fill(where, color);
        return;
    }
    Rect2D r = where;
    if (preserveAspect && type == Type::Simple && sprite->width() > 0 && sprite->height() > 0) {
        // The smaller ratio fits both sides: a 100 x 50 sprite in 200 x 200 gets k = 2 and becomes
        // 200 x 100.
        float k = std::min(where.width / sprite->width(), where.height / sprite->height());
        Vec2 size(sprite->width() * k, sprite->height() * k);
        Vec2 at = anchorPosition(TextAnchor::MiddleCenter, where, size);
        r = Rect2D{at.x, at.y, size.x, size.y};
    }
    painter.sprite(*sprite, r, color, type == Type::Sliced);
}

} // namespace nc::ui
