#pragma once

#include "engine/core/Component.h"

namespace nc {

namespace ui {
class Toggle;
}

// The ghost car switch of the settings screen: on shows the ghost of the
// best quick race in quick races. Written into the store at once; the
// settings screen flushes when it is left.
class GhostSetting : public Component {
public:
    ui::Toggle* ghostsOn = nullptr;

    void start() override;
    void SetGhostsOn();
};

} // namespace nc
