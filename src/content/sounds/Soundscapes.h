#pragma once

#include <vector>

// The game's sounds played through the real mixer, offline, as a player
// would hear them with every volume at full: for the sound budgets (no
// clipping, loudness) in the tests and `make bench`. Interleaved stereo at
// AudioClip::SAMPLE_RATE.
namespace nc::content::soundscapes {

// A race: the countdown, then the race music and the engine throughout,
// with squeals, pickups, knocks, crashes and nitro as often as a busy race
// has them, several at once.
std::vector<float> race(float seconds);
// The menus: their music with a button sound now and then.
std::vector<float> menus(float seconds);

} // namespace nc::content::soundscapes
