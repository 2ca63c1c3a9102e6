/*
 * Turns registered names into live scenes: a load empties the active scene, tells the unload
 * listeners, runs the name's builder on a fresh scene and then tells the loaded listeners. A
 * request made during a frame waits for advanceLoads, which runs a pending plain load before it
 * looks at the asynchronous queue. The persistent scene takes no part in this and serves as the
 * fallback in lookups by name.
 */
#include "engine/core/SceneManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace nc {

SceneManager::SceneManager()
    : active_(std::make_unique<Scene>("")), persistent_(std::make_unique<Scene>("DontDestroyOnLoad")) {}

SceneManager::~SceneManager() {
    // Members are destroyed in reverse order of declaration, which would take persistent_ first;
    // the explicit resets make the active scene go first.
    active_.reset();
    persistent_.reset();
}

void SceneManager::registerScene(const std::string& name, Builder builder) {
    builders_[name] = std::move(builder);
}

bool SceneManager::hasScene(const std::string& name) const {
    return builders_.count(name) > 0;
}

std::vector<std::string> SceneManager::sceneNames() const {
    std::vector<std::string> out;
    for (const auto& [name, builder] : builders_)
        out.push_back(name);
    return out;
}

bool SceneManager::loadScene(const std::string& name) {
    if (!hasScene(name)) {
        Log::error("Unknown scene \"" + name + "\"");
        return false;
    }
    // A later request in the same frame overwrites the name, so only the last one is built.
    if (inFrame_)
        pendingLoad_ = name;
    else
        performLoad(name);
    return true;
}

std::shared_ptr<AsyncOperation> SceneManager::loadSceneAsync(const std::string& name) {
    auto op = std::make_shared<AsyncOperation>(name);
    if (!hasScene(name)) {
        Log::error("Unknown scene \"" + name + "\"");
        op->progress_ = 1;
        op->done_ = true;
        return op;
    }
    asyncLoads_.push_back(op);
    return op;
}

void SceneManager::advanceLoads() {
    if (!pendingLoad_.empty()) {
        std::string name = std::move(pendingLoad_);
        // A moved-from string has an unspecified value, and isLoading relies on this one being
        // empty.
        pendingLoad_.clear();
        performLoad(name);
    }
    if (asyncLoads_.empty()) return;
    // One frame shows the load under way, the next builds and activates it.
    auto op = asyncLoads_.front();
    if (op->framesWaited_++ == 0) {
        op->progress_ = 0.5f;
        return;
    }
    // Removed before the build, so a builder that queues another load does not disturb this entry;
    // op keeps the operation alive.
    asyncLoads_.erase(asyncLoads_.begin());
    performLoad(op->sceneName_);
    op->progress_ = 1;
    op->done_ = true;
}

void SceneManager::performLoad(const std::string& name) {
    unloadActive();
    active_ = std::make_unique<Scene>(name);
    builders_.at(name)(*active_);
    for (auto& l : loadedListeners_)
        l(*active_);
}

void SceneManager::unloadActive() {
    if (active_) {
        active_->destroyAll();
        for (auto& l : unloadListeners_)
            l(*active_);
    }
    active_ = std::make_unique<Scene>("");
}

GameObject* SceneManager::find(const std::string& name) const {
    if (GameObject* o = active_->find(name)) return o;
    return persistent_->find(name);
}

} // namespace nc
