#include "content/Content.h"

#include "content/cars/CarPrefabs.h"
#include "content/maps/ContentCheck.h"
#include "content/scenes/RaceScene.h"
#include "engine/core/Engine.h"

namespace nc::content {

void registerAll() {
    registerCarPrefabs(Engine::instance().resources());
    registerRaceScenes();
}

int runContentCheck(std::ostream& out) {
    return maps::runContentCheck(out);
}

} // namespace nc::content
