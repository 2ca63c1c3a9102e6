#include "content/sounds/GameSounds.h"

#include "content/sounds/SoundBuilders.h"

namespace nc::content {

// Each clip is made on first use; function-local statics make that safe when
// two threads ask at once.
std::shared_ptr<AudioClip> engineHum() {
    static const auto clip = synth::makeClip("engineHum", sounds::buildEngineHum());
    return clip;
}

std::shared_ptr<AudioClip> brakeSqueal() {
    static const auto clip = synth::makeClip("brakeSqueal", sounds::buildBrakeSqueal());
    return clip;
}

std::shared_ptr<AudioClip> countdownBeeps() {
    static const auto clip = synth::makeClip("countdownBeeps", sounds::buildCountdownBeeps());
    return clip;
}

std::shared_ptr<AudioClip> pickupChime() {
    static const auto clip = synth::makeClip("pickupChime", sounds::buildPickupChime());
    return clip;
}

std::shared_ptr<AudioClip> raceMusic() {
    static const auto clip = synth::makeClip("raceMusic", sounds::buildRaceMusic());
    return clip;
}

std::shared_ptr<AudioClip> menuMusic() {
    static const auto clip = synth::makeClip("menuMusic", sounds::buildMenuMusic());
    return clip;
}

} // namespace nc::content
