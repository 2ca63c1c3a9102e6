#pragma once

#include "engine/core/Math.h"

#include <string_view>

namespace nc {

class Canvas2D;
class Font;

// Characters that stay upright in italic text: CJK ideographs, kana, hangul,
// CJK punctuation and full-width forms. Their faces have no italic, and a
// slanted square glyph reads as a printing fault.
bool keepsUpright(char32_t codePoint);

// Canvas2D::drawText with the italic the script allows: Latin (and the rest)
// slanted, the characters above upright, each on the pen position it would
// have without the split.
void drawStyledText(Canvas2D& canvas, Font& font, std::string_view text, const Vec2& topLeft, float size,
                    const Color& color, bool italic);

} // namespace nc
