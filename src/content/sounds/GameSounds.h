#pragma once

#include "engine/audio/AudioClip.h"

#include <memory>
#include <vector>

// The game's sounds and music, synthesised the first time they are asked for
// and shared from then on (every call returns the same clip). Float at
// AudioClip::SAMPLE_RATE: the effects mono, the music stereo.
namespace nc::content {

// Fixed-pitch engine hum of a sports car, about 20 s, loops seamlessly.
std::shared_ptr<AudioClip> engineHum();
// Short tyre squeals for the brake: several takes, about half a second each.
const std::vector<std::shared_ptr<AudioClip>>& brakeSqueals();
std::shared_ptr<AudioClip> brakeSqueal();
// The race countdown: a beep on 3, 2 and 1 (every 2.5 s from the start) and
// a longer "go" at 7.5 s that is still sounding when the race starts.
std::shared_ptr<AudioClip> countdownBeeps();
// Bright two-note chime for pickups and checkpoints, 0.35 s.
std::shared_ptr<AudioClip> pickupChime();
// A knock for a light touch and a crash for a hard hit.
std::shared_ptr<AudioClip> contactKnock();
std::shared_ptr<AudioClip> crashHit();
// The rush of the nitro, 1.3 s.
std::shared_ptr<AudioClip> nitroWhoosh();
// Driving race music in stereo, 56 bars at 140 BPM (96 s), loops seamlessly.
std::shared_ptr<AudioClip> raceMusic();
// Calm menu music in stereo, 36 bars at 90 BPM (96 s), loops seamlessly.
std::shared_ptr<AudioClip> menuMusic();

// Makes them all now (e.g. while a loading screen shows).
void preloadSounds();

} // namespace nc::content
