#pragma once

namespace nc {

class Game;

// How much game time, from the race scene's start, any race the current set-up
// allows needs to reach its result: the countdown, the race itself driven
// slowly (a normal race at a crawl over every lap, a timed race its whole
// duration), and the win close-up. A run that takes longer than this is stuck.
double raceTimeLimit(const Game& game);
// The same for a lap of `lapLength` metres, without a scene.
double raceTimeLimit(float lapLength);

} // namespace nc
