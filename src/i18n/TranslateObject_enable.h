#pragma once

#include "engine/core/Component.h"

namespace nc {

// Translates everything below its object each time it is enabled: for
// windows whose texts are filled while they are hidden.
class TranslateObject_enable : public Component {
public:
    void onEnable() override;
};

} // namespace nc
