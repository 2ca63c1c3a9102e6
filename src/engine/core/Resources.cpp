/*
 * Maps resource paths to factories and builds objects by calling the factory stored for a path.
 */
#include "engine/core/Resources.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace nc {

void Resources::registerPrefab(const std::string& path, Factory factory) {
    // Registering a path again replaces its factory.
    factories_[path] = std::move(factory);
}

bool Resources::hasPrefab(const std::string& path) const {
    return factories_.count(path) > 0;
}

std::vector<std::string> Resources::prefabPaths() const {
    // The map iterates in key order, so the paths come out sorted.
    std::vector<std::string> out;
    for (const auto& [path, f] : factories_)
        out.push_back(path);
    return out;
}

GameObject* Resources::instantiate(const std::string& path, const Vec3& position,
                                   const Quat& rotation) const {
    auto it = factories_.find(path);
    if (it == factories_.end()) {
        Log::error("No resource at \"" + path + "\"");
        return nullptr;
    }
    GameObject* o = it->second();
    // A factory may return null, which is passed on without a log line. Placement follows
    // construction.
    if (o) {
        o->transform().setPosition(position);
        o->transform().setRotation(rotation);
    }
    return o;
}

} // namespace nc
