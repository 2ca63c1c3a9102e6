/*
 * Gives the scene manager a name and a builder for each front-end screen. A screen is built when
 * its lambda is called, not while registering, and the Scene argument goes unused.
 */
#include "content/scenes/MenuScenes.h"

#include "content/ui/FrontendScreens.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"

namespace nc::content {

void registerMenuScenes() {
    SceneManager& scenes = Engine::instance().scenes();
    scenes.registerScene("Splash", [](Scene&) { buildSplashScreen(); });
    scenes.registerScene("MainMenu", [](Scene&) { buildMainMenuScreen(); });
    scenes.registerScene("CareerMod", [](Scene&) { buildCareerScreen(); });
    scenes.registerScene("QuickRace", [](Scene&) { buildQuickRaceScreen(); });
}

} // namespace nc::content
