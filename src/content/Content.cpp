/*
 * Gathers the registration of car prefabs, scenes and host pages into one call, and forwards the
 * content check to the maps code.
 */
#include "content/Content.h"

#include "content/cars/CarPrefabs.h"
#include "content/maps/ContentCheck.h"
#include "content/scenes/GarageScenes.h"
#include "content/scenes/MenuScenes.h"
#include "content/scenes/ProfileScenes.h"
#include "content/scenes/RaceScene.h"
#include "content/ui/HostPages.h"
#include "engine/core/Engine.h"

namespace nc::content {

void registerAll() {
    // Prefabs go into the resources of the single engine instance, the same one for every caller.
    registerCarPrefabs(Engine::instance().resources());
    registerRaceScenes();
    registerMenuScenes();
    registerGarageScenes();
    registerProfileScenes();
    installHostPages();
}

int runContentCheck(std::ostream& out) {
    return maps::runContentCheck(out);
}

} // namespace nc::content
