#pragma once

#include "engine/core/Component.h"

namespace nc {

class ParticleSystem;

// The burst of light around the player's car when it takes an item or a
// checkpoint. A burst that is still playing is not restarted.
class LightBlastController : public Component {
public:
    static constexpr float PLAYBACK_SPEED = 3.0f;

    ParticleSystem* holyBlast = nullptr;
    ParticleSystem* glow = nullptr;
    ParticleSystem* ray = nullptr;
    ParticleSystem* sparkles = nullptr;
    ParticleSystem* ring = nullptr;

    void start() override;
    void activate();
};

} // namespace nc
