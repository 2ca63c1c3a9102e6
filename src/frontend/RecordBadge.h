#pragma once

#include "engine/core/Component.h"

namespace nc {

class GameObject;
namespace ui {
class Text;
}

// The records strip of the won and lost screens: the best result and best
// lap for this race's map, mode and length, and the "NEW RECORD" badge when
// this race set one. Filled each time the screen opens.
class RecordBadge : public Component {
public:
    ui::Text* m_TextBest = nullptr;
    ui::Text* m_TextBestLap = nullptr;
    GameObject* newRecord = nullptr;

    void onEnable() override;
};

} // namespace nc
