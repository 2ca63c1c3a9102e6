#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/LiveList.h"

namespace nc {

// The sun: a directional light shining along its object's forward. The
// renderer uses the first enabled one.
class Light : public Component {
public:
    Color color{1.0f, 0.96f, 0.9f, 1.0f};
    float intensity = 1.0f;

    uint64_t serial() const { return live_.serial(); }

private:
    LiveList<Light> live_{this};
};

// Per-scene look of the world: ambient light, fog and the sky gradient.
// One per scene; the renderer uses the first active one. Below the horizon
// the sky shows the fog colour (fog on) or groundColor (fog off).
class RenderSettings : public Component {
public:
    Color ambient{0.35f, 0.38f, 0.45f, 1.0f};
    bool fog = true;
    Color fogColor{0.6f, 0.7f, 0.8f, 1.0f};
    float fogStart = 250.0f;
    float fogEnd = 1400.0f;
    Color skyTop{0.25f, 0.45f, 0.8f, 1.0f};
    Color skyHorizon{0.7f, 0.8f, 0.9f, 1.0f};
    Color groundColor{0.25f, 0.25f, 0.27f, 1.0f};

    uint64_t serial() const { return live_.serial(); }

private:
    LiveList<RenderSettings> live_{this};
};

} // namespace nc
