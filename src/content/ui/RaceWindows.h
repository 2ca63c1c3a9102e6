#pragma once

namespace nc {
class Game;
class MenuRenderer;
} // namespace nc

namespace nc::content {

// Builds the race scene's won, lost and pause windows ("LevelComplete",
// "GameOverMenu", "PauseMenu", all inactive) with their screens, and the
// loading window they change scene through, and hands the three windows to
// the race controller (CompleteWindow, FailedWindow, PausedWindow). The
// screens reach the race through the HUD root. Call while building the race
// scene, after the HUD root and the race controller exist.
void buildRaceWindows(Game& game, MenuRenderer& hud);

} // namespace nc::content
