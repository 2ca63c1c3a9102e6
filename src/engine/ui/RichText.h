#pragma once

#include "engine/ui/Text.h"

#include <string>
#include <string_view>
#include <vector>

namespace nc::ui {

// A Text whose line may colour parts of itself with the markup
// "<color=#RRGGBB>...</color>" or "<color=#RRGGBBAA>...</color>" (nested
// parts take the innermost colour). Anything that is not such a tag is shown
// as written.
class RichText : public Text {
public:
    struct Run {
        std::string text;
        Color color;
    };

    // The line cut into runs of one colour; text outside any tag takes `base`.
    static std::vector<Run> parse(std::string_view markup, const Color& base);
    // The line without its tags.
    static std::string plain(std::string_view markup);

    void draw(Painter& painter, const Rect2D& where) override;
};

} // namespace nc::ui
