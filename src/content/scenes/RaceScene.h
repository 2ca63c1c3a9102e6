#pragma once

namespace nc {
class Scene;
}

namespace nc::content {

// Choices of the run that the race scenes honour (set by the app).
struct RaceSceneOptions {
    bool autopilot = false; // the computer drives the player's car
};
RaceSceneOptions& raceSceneOptions();

// Builds "SLevel_N": the city of map N with the race controller, its cameras,
// sounds, HUD root and result windows around it.
void buildRaceScene(Scene& scene, int mapId);
// Registers "SLevel_0" .. "SLevel_5".
void registerRaceScenes();

} // namespace nc::content
