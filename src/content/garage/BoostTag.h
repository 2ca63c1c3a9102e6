#pragma once

#include "engine/core/Component.h"
#include "engine/render/Canvas2D.h"

namespace nc {
namespace ui {
class Button;
class Text;
} // namespace ui

namespace content {

// Shows a boost button's coin only while the boost is for sale: a bought
// boost's button reads "BOUGHT" alone, centred.
class BoostTag : public Component {
public:
    ui::Button* button = nullptr;
    GameObject* coin = nullptr;
    ui::Text* label = nullptr;
    Rect2D besideCoin; // the label's place while the coin shows
    Rect2D alone;      // and without it

    void lateUpdate() override;
};

} // namespace content
} // namespace nc
