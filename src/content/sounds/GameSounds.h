#pragma once

#include "engine/audio/AudioClip.h"

#include <memory>

// The game's sounds and music, synthesised the first time they are asked for
// and shared from then on (every call returns the same clip). Mono float at
// AudioClip::SAMPLE_RATE, peaks at most 0.9.
namespace nc::content {

// Fixed-pitch engine hum of a sports car, about 3 s, loops seamlessly.
std::shared_ptr<AudioClip> engineHum();
// Short tyre squeal for the brake, 0.6 s.
std::shared_ptr<AudioClip> brakeSqueal();
// The race countdown, 7.5 s: silence, then three rising beeps at 5, 6 and 7 s,
// the last a longer "go" that is still sounding when the race starts.
std::shared_ptr<AudioClip> countdownBeeps();
// Bright two-note chime for pickups and checkpoints, 0.35 s.
std::shared_ptr<AudioClip> pickupChime();
// Driving race music, 8 bars at 140 BPM (about 13.7 s), loops seamlessly.
std::shared_ptr<AudioClip> raceMusic();
// Calm menu music, 4 bars at 90 BPM (about 10.7 s), loops seamlessly.
std::shared_ptr<AudioClip> menuMusic();

} // namespace nc::content
