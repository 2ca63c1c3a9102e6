#pragma once

#include "engine/ui/Painter.h"
#include "engine/ui/Widget.h"

#include <memory>
#include <string>

namespace nc {
class Font;
}

namespace nc::ui {

// A line (or lines, '\n') of UTF-8 text placed in its rectangle.
class Text : public Widget {
public:
    std::string text;
    std::shared_ptr<Font> font; // null: Font::defaultFont()
    float fontSize = 18;        // canvas units
    Color color{1, 1, 1, 1};
    TextAnchor alignment = TextAnchor::MiddleCenter;
    bool italic = false;
    // A drop shadow under the text; alpha 0 for none.
    Color shadowColor{0, 0, 0, 0};
    Vec2 shadowOffset{1.5f, 1.5f};
    // Text wider than the rectangle is drawn smaller until it fits (a longer
    // translation still fits its button).
    bool shrinkToFit = true;

    void draw(Painter& painter, const Rect2D& where) override;
    // The size the text is drawn at in this rectangle width (after shrinking).
    float fittedSize(Painter& painter, float width);
};

} // namespace nc::ui
