#pragma once

#include "engine/core/Component.h"

namespace nc {

// Bright parts of the image bleed light around them. Sits on a camera.
class GlowEffect : public Component {
public:
    int blurIterations = 2;
    float intensity = 0.6f;
    float threshold = 0.7f;
};

// Blends each frame with the previous ones while enabled (nitro). Sits on a camera.
class MotionBlurEffect : public Component {
public:
    float blurAmount = 0.6f;
};

} // namespace nc
