#pragma once

#include "engine/audio/Synth.h"

// The recipes behind GameSounds: each call synthesises its sound afresh (the
// same samples every time). The game uses the cached clips of GameSounds.h.
namespace nc::content::sounds {

// The race countdown lasts 7.5 s of game time; its sound is started once at
// the beginning and has to be over by then.
constexpr float COUNTDOWN_SECONDS = 7.5f;
// Onsets of the two countdown beeps and of the higher "go" beep.
constexpr float COUNTDOWN_BEEP_TIMES[] = {5.0f, 6.0f, 7.0f};

// Tempos and lengths of the music loops (whole bars, 4/4).
constexpr float RACE_MUSIC_BPM = 140.0f;
constexpr int RACE_MUSIC_BARS = 8;
constexpr float MENU_MUSIC_BPM = 90.0f;
constexpr int MENU_MUSIC_BARS = 4;

synth::Samples buildEngineHum();
synth::Samples buildBrakeSqueal();
synth::Samples buildCountdownBeeps();
synth::Samples buildPickupChime();
synth::Samples buildRaceMusic();
synth::Samples buildMenuMusic();

} // namespace nc::content::sounds
