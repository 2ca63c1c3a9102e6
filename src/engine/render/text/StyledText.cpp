#include "engine/render/text/StyledText.h"

#include "engine/render/Canvas2D.h"
#include "engine/render/text/Utf8.h"

namespace nc {

bool keepsUpright(char32_t cp) {
    return (cp >= 0x1100 && cp <= 0x11FF)       // hangul jamo
           || (cp >= 0x2E80 && cp <= 0x2FDF)    // CJK radicals, Kangxi radicals
           || (cp >= 0x2FF0 && cp <= 0x303F)    // ideographic description, CJK symbols and punctuation
           || (cp >= 0x3040 && cp <= 0x31FF)    // kana, bopomofo, hangul compatibility jamo, CJK strokes
           || (cp >= 0x3200 && cp <= 0x4DBF)    // enclosed CJK, compatibility, extension A
           || (cp >= 0x4E00 && cp <= 0x9FFF)    // CJK unified ideographs
           || (cp >= 0xA960 && cp <= 0xA97F)    // hangul jamo extended A
           || (cp >= 0xAC00 && cp <= 0xD7FF)    // hangul syllables and jamo extended B
           || (cp >= 0xF900 && cp <= 0xFAFF)    // CJK compatibility ideographs
           || (cp >= 0xFE30 && cp <= 0xFE4F)    // CJK compatibility forms
           || (cp >= 0xFF00 && cp <= 0xFFEF)    // half-width and full-width forms
           || (cp >= 0x20000 && cp <= 0x3FFFF); // supplementary ideographic planes
}

void drawStyledText(Canvas2D& canvas, Font& font, std::string_view text, const Vec2& topLeft, float size,
                    const Color& color, bool italic) {
    bool mixed = false;
    for (size_t i = 0; italic && !mixed && i < text.size();)
        mixed = keepsUpright(utf8::next(text, i));
    if (!mixed) {
        canvas.drawText(font, text, topLeft, size, color, italic);
        return;
    }
    // Line by line, in runs of one slant; the canvas advances the pen exactly as it measures.
    float lineHeight = canvas.measureText(font, " ", size).y;
    Vec2 pen = topLeft;
    size_t runStart = 0;
    bool runUpright = false;
    auto flush = [&](size_t end) {
        if (end > runStart) {
            std::string_view run = text.substr(runStart, end - runStart);
            canvas.drawText(font, run, pen, size, color, !runUpright);
            pen.x += canvas.measureText(font, run, size).x;
        }
        runStart = end;
    };
    for (size_t i = 0; i < text.size();) {
        size_t at = i;
        char32_t cp = utf8::next(text, i);
        if (cp == '\n') {
            flush(at);
            pen = Vec2(topLeft.x, pen.y + lineHeight);
            runStart = i;
            continue;
        }
        bool upright = keepsUpright(cp);
        if (upright != runUpright) {
            flush(at);
            runUpright = upright;
        }
    }
    flush(text.size());
}

} // namespace nc
