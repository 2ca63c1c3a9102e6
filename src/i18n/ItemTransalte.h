#pragma once

#include "engine/core/Component.h"

#include <memory>
#include <string>

namespace nc {

namespace ui {
struct Sprite;
}

// The other language's text and picture for one object, set in the scene.
// Applied when the scene's language and the display language differ
// between Chinese and not Chinese.
class ItemTransalte : public Component {
public:
    std::string transstr;
    std::shared_ptr<ui::Sprite> trancsprite;

    void start() override;
};

} // namespace nc
