/*
 * Hooks the achievement and setting screens into the scene manager by name, through lambdas that
 * call a builder and ignore their Scene.
 */
#include "content/scenes/ProfileScenes.h"

#include "content/profile/ProfileScreens.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"

namespace nc::content {

void registerProfileScenes() {
    SceneManager& scenes = Engine::instance().scenes();
    scenes.registerScene("Achievement", [](Scene&) { buildAchievementScreen(); });
    scenes.registerScene("Setting", [](Scene&) { buildSettingScreen(); });
}

} // namespace nc::content
