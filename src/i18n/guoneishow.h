#pragma once

#include "engine/core/Component.h"

namespace nc {

// Kept by this name, which the game has always used for this component.
// Shown only in Chinese. Its `loading` object is shown at the first Chinese
// start of any such component in the process and hidden elsewhere.
class guoneishow : public Component {
public:
    GameObject* loading = nullptr;
    inline static bool hasshow = false;

    void start() override;
};

} // namespace nc
