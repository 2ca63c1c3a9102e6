/*
 * Draws text in one colour at a size fitted to the rectangle's width, with the shadow first so
 * that it lies underneath.
 */
#include "engine/ui/Text.h"

#include "engine/render/text/Font.h"

#include <algorithm>

namespace nc::ui {

namespace {
constexpr float MIN_SHRINK = 0.5f; // never below half the asked size
}

float Text::fittedSize(Painter& painter, float width) {
    if (!font) font = Font::defaultFont();
    if (!shrinkToFit || text.empty() || width <= 0) return fontSize;
    float w = painter.canvas().measureText(*font, text, fontSize).x;
    if (w <= width) return fontSize;
    // Size 18 measuring 300 in a width of 200 becomes 12; measuring 600 it would be 6, so the
    // floor of 9 holds.
    return std::max(fontSize * width / w, fontSize * MIN_SHRINK);
}

void Text::draw(Painter& painter, const Rect2D& where) {
    if (text.empty() || color.a <= 0) return;
    if (!font) font = Font::defaultFont();
    if (!font->valid()) return;
    float size = fittedSize(painter, where.width);
    if (shadowColor.a > 0) {
        Color shadow = shadowColor;
        // Fading the text fades its shadow too.
        shadow.a *= color.a;
        Rect2D r{where.x + shadowOffset.x, where.y + shadowOffset.y, where.width, where.height};
        painter.text(*font, text, r, size, shadow, alignment, italic);
    }
    painter.text(*font, text, where, size, color, alignment, italic);
}

} // namespace nc::ui
