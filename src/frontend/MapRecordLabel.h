#pragma once

#include "engine/core/Component.h"

namespace nc {

namespace ui {
class Text;
}

// The record line of a quick-race map panel: the best result on the
// panel's map in the mode chosen with the carousel's mode buttons, for the
// quick race's fixed laps and time. Follows the mode buttons as they change.
class MapRecordLabel : public Component {
public:
    // As every quick-race panel sets the race up.
    static constexpr int QUICK_LAPS = 2;
    static constexpr float QUICK_DURATION = 120;

    ui::Text* m_TextBest = nullptr;
    int index = 0; // the panel's number

    void onEnable() override;
    void update() override;

private:
    void refresh();
    int shownMode_ = -1;
};

} // namespace nc
