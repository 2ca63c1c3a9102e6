#pragma once

#include "engine/core/Math.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace nc {

class GameObject;

// Prefabs by resource path ("Prefabs/Cars/OTO"): a registered factory builds
// the object tree in the active scene.
class Resources {
public:
    using Factory = std::function<GameObject*()>;

    void registerPrefab(const std::string& path, Factory factory);
    bool hasPrefab(const std::string& path) const;
    std::vector<std::string> prefabPaths() const;
    // Builds the prefab at the given placement; null (and a log line) for an
    // unknown path.
    GameObject* instantiate(const std::string& path, const Vec3& position = Vec3(0.0f),
                            const Quat& rotation = Quat(1, 0, 0, 0)) const;

private:
    std::map<std::string, Factory> factories_;
};

} // namespace nc
