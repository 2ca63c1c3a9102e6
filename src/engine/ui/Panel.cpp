#include "engine/ui/Panel.h"

#include "engine/ui/Painter.h"

#include <algorithm>
#include <cmath>

namespace nc::ui {

void Panel::draw(Painter& painter, const Rect2D& where) {
    float radius = std::clamp(cornerRadius, 0.0f, std::min(where.width, where.height) * 0.5f);
    if (shadowColor.a > 0) {
        Rect2D s{where.x + shadowOffset.x, where.y + shadowOffset.y, where.width, where.height};
        // Under a nearly opaque panel the shadow's middle cannot be seen
        // (the shadow is only offset by less than its rim).
        bool covered =
            color.a >= 0.9f && std::abs(shadowOffset.x) <= radius && std::abs(shadowOffset.y) <= radius;
        painter.roundedRect(s, std::max(radius, 1.0f), shadowColor, std::max(shadowSoftness, 0.0f), 0,
                            covered);
    }
    float border = std::clamp(borderWidth, 0.0f, std::min(where.width, where.height) * 0.5f);
    bool hasBorder = border > 0 && borderColor.a > 0;
    if (color.a > 0) {
        // The fill reaches halfway under the border: no seam between the two
        // edges, and a see-through border barely tints the fill.
        float inset = hasBorder ? border * 0.5f : 0.0f;
        Rect2D inner{where.x + inset, where.y + inset, where.width - 2 * inset, where.height - 2 * inset};
        painter.roundedRect(inner, std::max(radius - inset, 0.0f), color);
    }
    if (hasBorder) painter.roundedRect(where, radius, borderColor, 0, border);
}

} // namespace nc::ui
