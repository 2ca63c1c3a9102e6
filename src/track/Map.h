#pragma once

#include "engine/core/Component.h"

#include <vector>

namespace nc {

class GameObject;
class Path;
class Transform;

// The markers of a race scene: grid, paths, opponents' destinations,
// checkpoints and the far corner of the playing area.
class Map : public Component {
public:
    std::vector<Transform*> spawnPointsList; // 0 the player's start, 5 the front place
    Transform* worldEnd = nullptr;           // minimap corner; the near corner is the origin
    std::vector<Path*> pathList;             // 0 the main path, then sub paths
    std::vector<Transform*> destinationList;
    std::vector<GameObject*> checkPointList;

    void start() override;
    void resetCheckPoint();
};

} // namespace nc
