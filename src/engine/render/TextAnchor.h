#pragma once

#include "engine/render/Canvas2D.h"

namespace nc {

// Where text (or any box) sits inside a rectangle.
enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

// Top-left corner of a box of `size` anchored in `r` (y down).
inline Vec2 anchorPosition(TextAnchor anchor, const Rect2D& r, Vec2 size) {
    int col = static_cast<int>(anchor) % 3, row = static_cast<int>(anchor) / 3;
    return Vec2(r.x + (r.width - size.x) * 0.5f * static_cast<float>(col),
                r.y + (r.height - size.y) * 0.5f * static_cast<float>(row));
}

} // namespace nc
