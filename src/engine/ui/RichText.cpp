/*
 * Draws a line of text in several colours by cutting its markup into runs of one colour and
 * setting them side by side. draw parses the text on each call, adds up the measured widths,
 * shrinks and aligns that total as one block, then draws the runs from left to right. Text that
 * parses back to itself goes to Text::draw instead.
 */
#include "engine/ui/RichText.h"

#include "engine/render/text/Font.h"

#include <algorithm>
#include <cstdlib>

namespace nc::ui {

namespace {

constexpr std::string_view OPEN = "<color=#";
constexpr std::string_view CLOSE = "</color>";
constexpr float MIN_SHRINK = 0.5f;

bool isHex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// "#RRGGBB" or "#RRGGBBAA" after the tag's opening, up to its '>'; the length
// of the whole tag, or 0 when this is no colour tag.
std::size_t openTag(std::string_view s, Color& out) {
    // substr stops at the end of the string, so a tail shorter than the opening just fails to
    // match.
    if (s.substr(0, OPEN.size()) != OPEN) return 0;
    std::size_t end = s.find('>', OPEN.size());
    if (end == std::string_view::npos) return 0;
    std::string_view hex = s.substr(OPEN.size(), end - OPEN.size());
    // The digits are checked before anything is converted, so strtol below gets two hex digits and
    // needs no error handling.
    if ((hex.size() != 6 && hex.size() != 8) || !std::all_of(hex.begin(), hex.end(), isHex)) return 0;
    auto channel = [&](std::size_t i) {
        return static_cast<float>(std::strtol(std::string(hex.substr(i, 2)).c_str(), nullptr, 16)) / 255.0f;
    };
    // FF8000 gives 1, 128/255 = 0.502 and 0. Six digits mean alpha 1, whatever the alpha of the
    // surrounding colour.
    out = Color{channel(0), channel(2), channel(4), hex.size() == 8 ? channel(6) : 1.0f};
    return end + 1;
}

// Keeps the row and drops the column: draw works out each run's x itself, so a run has to start
// exactly there.
TextAnchor leftOf(TextAnchor a) {
    switch (a) {
    case TextAnchor::UpperLeft:
    case TextAnchor::UpperCenter:
    case TextAnchor::UpperRight:
        return TextAnchor::UpperLeft;
    case TextAnchor::LowerLeft:
    case TextAnchor::LowerCenter:
    case TextAnchor::LowerRight:
        return TextAnchor::LowerLeft;
    default:
        return TextAnchor::MiddleLeft;
    }
}

// 0 left, 0.5 centre, 1 right.
float horizontalShare(TextAnchor a) {
    switch (a) {
    case TextAnchor::UpperCenter:
    case TextAnchor::MiddleCenter:
    case TextAnchor::LowerCenter:
        return 0.5f;
    case TextAnchor::UpperRight:
    case TextAnchor::MiddleRight:
    case TextAnchor::LowerRight:
        return 1.0f;
    default:
        return 0.0f;
    }
}

} // namespace

std::vector<RichText::Run> RichText::parse(std::string_view markup, const Color& base) {
    std::vector<Run> runs;
    // The base colour at the bottom is not popped, since a closing tag counts only above it; a
    // stray one stays in the text.
    std::vector<Color> stack{base};
    std::string current;
    // Called before the stack changes, so a run gets the colour it was gathered under.
    // "a<color=#FF0000>b</color>c" gives a in base, b in red, c in base.
    auto cut = [&] {
        if (!current.empty()) runs.push_back(Run{current, stack.back()});
        current.clear();
    };
    std::size_t i = 0;
    while (i < markup.size()) {
        if (markup[i] == '<') {
            Color c;
            if (std::size_t n = openTag(markup.substr(i), c)) {
                cut();
                stack.push_back(c);
                i += n;
                continue;
            }
            if (stack.size() > 1 && markup.substr(i, CLOSE.size()) == CLOSE) {
                cut();
                stack.pop_back();
                i += CLOSE.size();
                continue;
            }
        }
        current += markup[i++];
    }
    cut();
    return runs;
}

std::string RichText::plain(std::string_view markup) {
    std::string out;
    for (const Run& r : parse(markup, Color{}))
        out += r.text;
    return out;
}

void RichText::draw(Painter& painter, const Rect2D& where) {
    if (text.empty() || color.a <= 0) return;
    if (!font) font = Font::defaultFont();
    if (!font->valid()) return;
    std::vector<Run> runs = parse(text, color);
    if (runs.size() <= 1 && (runs.empty() || runs[0].text == text)) {
        Text::draw(painter, where);
        return;
    }
    float size = fontSize;
    float width = 0;
    for (const Run& r : runs)
        width += painter.canvas().measureText(*font, r.text, size).x;
    if (shrinkToFit && width > where.width && width > 0) {
        // A width of 300 in 200 scales by 0.667; 600 in 200 stops at 0.5 and still sticks out by
        // 100.
        float k = std::max(where.width / width, MIN_SHRINK);
        size *= k;
        width *= k;
    }
    float x = where.x + (where.width - width) * horizontalShare(alignment);
    TextAnchor anchor = leftOf(alignment);
    for (const Run& r : runs) {
        Rect2D at{x, where.y, where.x + where.width - x, where.height};
        if (shadowColor.a > 0) {
            Color shadow = shadowColor;
            // The shadow fades with its own run, not with the whole line.
            shadow.a *= r.color.a;
            Rect2D s{at.x + shadowOffset.x, at.y + shadowOffset.y, at.width, at.height};
            painter.text(*font, r.text, s, size, shadow, anchor, italic);
        }
        painter.text(*font, r.text, at, size, r.color, anchor, italic);
        // Measured at the shrunk size, so the next run begins where this one ends.
        x += painter.canvas().measureText(*font, r.text, size).x;
    }
}

} // namespace nc::ui
