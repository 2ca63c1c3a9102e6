#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/LiveList.h"

#include <memory>
#include <string>

namespace nc {

class Font;

// A line (or lines) of text floating at its object's position and always
// facing the camera, e.g. an opponent's race position above its car. Drawn
// after the scene's opaque geometry, hidden by what stands in front of it.
class TextMesh : public Component {
public:
    std::string text; // UTF-8; '\n' starts a new line
    Color color{1.0f, 1.0f, 1.0f, 1.0f};
    float characterSize = 1.0f; // height of one line in metres
    int fontSize = 48;          // pixel size the glyphs are rasterised at
    std::shared_ptr<Font> font; // null: Font::defaultFont()
    bool alwaysOnTop = false;   // drawn over the scene instead of being hidden by it

    uint64_t serial() const { return live_.serial(); }

private:
    LiveList<TextMesh> live_{this};
};

} // namespace nc
