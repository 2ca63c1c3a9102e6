#pragma once

#include "race/Replay.h"

#include <memory>

namespace nc {
class Camera;
class CameraController;
class Game;
class GameObject;
class MenuRenderer;
namespace maps {
struct CityScene;
}
} // namespace nc

namespace nc::content {

// Adds to a race scene what records and replays need: the recorder and the
// records beside the race controller, the map's ghost in a quick race, and
// the replay director with its camera ("ReplayDirector").
void addReplays(Game& game, Camera& camera, CameraController& chase, MenuRenderer& hud,
                const maps::CityScene& city);

// The scene of a replay file: the city, a camera and the director playing
// the replay; "BACK" leads to the main menu.
void buildReplayViewer(const maps::CityScene& city, std::shared_ptr<const Replay> replay);

// The model and paint a car of the race wears.
Replay::Car describeCar(GameObject* car);

} // namespace nc::content
