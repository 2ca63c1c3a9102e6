#pragma once

#include <memory>

namespace nc {
class SceneLoader;
class Texture;
} // namespace nc

namespace nc::content {

// The full-screen picture shown while a scene loads: the brand over a city
// skyline at night with the road's light streaks, drawn once.
std::shared_ptr<Texture> loadingPicture();

// Makes the run's scene loader on an object that survives scene changes; it
// opens SceneLoader::scene on the first frame.
SceneLoader* installSceneLoader();

} // namespace nc::content
