/*
 * Binds two garage scene names to their screen builders; the lambdas ignore the Scene they receive
 * and build nothing at registration.
 */
#include "content/scenes/GarageScenes.h"

#include "content/garage/GarageScreens.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"

namespace nc::content {

void registerGarageScenes() {
    SceneManager& scenes = Engine::instance().scenes();
    scenes.registerScene("Showroom", [](Scene&) { buildShowroomScreen(); });
    scenes.registerScene("Buy", [](Scene&) { buildBuyScreen(); });
}

} // namespace nc::content
