#pragma once

#include "engine/core/Component.h"

namespace nc {

// Sets the screen to the HUD's reference size, 800 x 480, full screen.
class FixCam : public Component {
public:
    static constexpr int WIDTH = 800;
    static constexpr int HEIGHT = 480;

    void start() override;
};

} // namespace nc
