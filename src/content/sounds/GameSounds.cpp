/*
 * Keeps one shared copy of each game sound, built by the synthesis functions on the first request
 * and held until the program ends. Callers receive the same clip every time, so a change made
 * through one pointer is heard by all its users.
 */
#include "content/sounds/GameSounds.h"

#include "content/sounds/SoundBuilders.h"

#include <string>

namespace nc::content {

namespace {

// Expects left and right samples alternating. Setting two channels makes each pair one moment in
// time; read as mono, the music would last twice as long.
std::shared_ptr<AudioClip> stereoClip(std::string name, synth::Samples interleaved) {
    auto clip = synth::makeClip(std::move(name), std::move(interleaved));
    clip->channels = 2;
    return clip;
}

} // namespace

// Each clip is made on first use; function-local statics make that safe when
// two threads ask at once.
std::shared_ptr<AudioClip> engineHum() {
    static const auto clip = synth::makeClip("engineHum", sounds::buildEngineHum());
    return clip;
}

const std::vector<std::shared_ptr<AudioClip>>& brakeSqueals() {
    // The lambda fills the whole list inside the static's initialisation, so no caller can see it
    // half built.
    static const auto clips = [] {
        std::vector<std::shared_ptr<AudioClip>> all;
        for (int v = 0; v < sounds::BRAKE_SQUEAL_VARIANTS; ++v)
            all.push_back(synth::makeClip("brakeSqueal" + std::to_string(v), sounds::buildBrakeSqueal(v)));
        return all;
    }();
    return clips;
}

// The same clip as take 0 of the list, so asking for it builds all the takes.
std::shared_ptr<AudioClip> brakeSqueal() {
    return brakeSqueals().front();
}

std::shared_ptr<AudioClip> countdownBeeps() {
    static const auto clip = synth::makeClip("countdownBeeps", sounds::buildCountdownBeeps());
    return clip;
}

std::shared_ptr<AudioClip> pickupChime() {
    static const auto clip = synth::makeClip("pickupChime", sounds::buildPickupChime());
    return clip;
}

std::shared_ptr<AudioClip> contactKnock() {
    static const auto clip = synth::makeClip("contactKnock", sounds::buildContactHit(false));
    return clip;
}

std::shared_ptr<AudioClip> crashHit() {
    static const auto clip = synth::makeClip("crashHit", sounds::buildContactHit(true));
    return clip;
}

std::shared_ptr<AudioClip> nitroWhoosh() {
    static const auto clip = synth::makeClip("nitroWhoosh", sounds::buildNitroWhoosh());
    return clip;
}

std::shared_ptr<AudioClip> raceMusic() {
    static const auto clip = stereoClip("raceMusic", sounds::buildRaceMusic());
    return clip;
}

std::shared_ptr<AudioClip> menuMusic() {
    static const auto clip = stereoClip("menuMusic", sounds::buildMenuMusic());
    return clip;
}

// Blocks until everything is built; later calls return at once. A sound left out here is
// synthesised at its first use instead.
void preloadSounds() {
    engineHum();
    brakeSqueals();
    countdownBeeps();
    pickupChime();
    contactKnock();
    crashHit();
    nitroWhoosh();
    raceMusic();
    menuMusic();
}

} // namespace nc::content
