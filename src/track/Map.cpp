/*
 * Hides the checkpoints at the start of any mode but CHECK_POINT, and in that mode shows them all
 * again on reset.
 */
#include "track/Map.h"

#include "engine/core/GameObject.h"
#include "race/GameData.h"

namespace nc {

void Map::start() {
    if (GameData::selectedMode == GameData::CHECK_POINT) return;
    for (GameObject* c : checkPointList)
        if (c) c->setActive(false);
}

void Map::resetCheckPoint() {
    if (GameData::selectedMode != GameData::CHECK_POINT) return;
    for (GameObject* c : checkPointList)
        if (c) c->setActive(true);
}

} // namespace nc
