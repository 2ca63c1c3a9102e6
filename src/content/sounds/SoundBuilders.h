#pragma once

#include "engine/audio/Synth.h"

// The recipes behind GameSounds: each call synthesises its sound afresh (the
// same samples every time). The game uses the cached clips of GameSounds.h.
namespace nc::content::sounds {

// The race countdown lasts 7.5 s of game time and its digits change every
// 2.5 s; its sound is started with the first digit.
constexpr float COUNTDOWN_SECONDS = 7.5f;
// Onsets of the beeps on 3, 2 and 1 and of the longer "go" as the race starts.
constexpr float COUNTDOWN_BEEP_TIMES[] = {0.0f, 2.5f, 5.0f, 7.5f};
constexpr float COUNTDOWN_GO_GATE = 0.5f;
// The "go" rings on into the race.
constexpr float COUNTDOWN_CLIP_SECONDS = COUNTDOWN_SECONDS + COUNTDOWN_GO_GATE + 0.25f;

// The engine loop: whole engine cycles of 1960 samples, about 20 s.
constexpr int ENGINE_HUM_CYCLES = 450;
// The engine's loudness in its clip (about -17 dBFS): under the music.
constexpr float ENGINE_HUM_RMS = 0.14f;

// Brake squeals: several takes, each quieter than the music's peaks.
constexpr int BRAKE_SQUEAL_VARIANTS = 4;
constexpr float BRAKE_SQUEAL_PEAK = 0.5f;

// Tempos and lengths of the music (whole bars, 4/4): each arrangement runs
// over a minute and a half before it repeats.
constexpr float RACE_MUSIC_BPM = 140.0f;
constexpr int RACE_MUSIC_BARS = 56;
constexpr float MENU_MUSIC_BPM = 90.0f;
constexpr int MENU_MUSIC_BARS = 36;
// Loudness of the arrangements in their clips. The race plays its music at
// 0.8 of the music volume, the menus at the full volume; the menu music
// still comes out about 6 dB under the race music.
constexpr float RACE_MUSIC_RMS = 0.18f;
constexpr float MENU_MUSIC_RMS = RACE_MUSIC_RMS * 0.8f * 0.5f;

synth::Samples buildEngineHum();
synth::Samples buildBrakeSqueal(int variant);
synth::Samples buildCountdownBeeps();
synth::Samples buildContactHit(bool crash);
synth::Samples buildNitroWhoosh();
synth::Samples buildPickupChime();
// Stereo arrangements: left and right interleaved.
synth::Samples buildRaceMusic();
synth::Samples buildMenuMusic();

} // namespace nc::content::sounds
