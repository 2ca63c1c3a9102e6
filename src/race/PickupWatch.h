#pragma once

#include "engine/core/Component.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace nc {

// Sits on a pickup and reports when it goes (the player took it), so the
// replay can take it away at the same moment. The report is shared with the
// recorder and cut off when the recorder goes first.
class PickupWatch : public Component {
public:
    using Report = std::shared_ptr<std::function<void(uint16_t)>>;

    uint16_t index = 0;
    Report report;

    void onDisable() override;
};

} // namespace nc
