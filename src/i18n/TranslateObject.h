#pragma once

#include "engine/core/Component.h"

namespace nc {

// Translates every text, image and button picture below its object once, when it starts.
class TranslateObject : public Component {
public:
    void start() override;
};

} // namespace nc
