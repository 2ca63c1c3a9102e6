#pragma once

#include <memory>

namespace nc {
class Replay;
class Scene;
} // namespace nc

namespace nc::content {

// Choices of the run that the race scenes honour (set by the app).
struct RaceSceneOptions {
    bool autopilot = false; // the computer drives the player's car
    // The next race scene shows this replay instead of a race (--replay).
    std::shared_ptr<const Replay> replay;
};
RaceSceneOptions& raceSceneOptions();

// Builds "SLevel_N": the city of map N with the race controller, its cameras,
// sounds, HUD root and result windows around it.
void buildRaceScene(Scene& scene, int mapId);
// Registers "SLevel_0" .. "SLevel_5".
void registerRaceScenes();

} // namespace nc::content
