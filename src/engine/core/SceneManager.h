#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace nc {

class GameObject;
class Scene;

// Progress of an asynchronous scene load; polled once per frame.
class AsyncOperation : public std::enable_shared_from_this<AsyncOperation> {
public:
    explicit AsyncOperation(std::string sceneName) : sceneName_(std::move(sceneName)) {}
    const std::string& sceneName() const { return sceneName_; }
    // 0..1; 1 once the scene is loaded and active.
    float progress() const { return progress_; }
    bool isDone() const { return done_; }

private:
    friend class SceneManager;
    std::string sceneName_;
    float progress_ = 0;
    bool done_ = false;
    int framesWaited_ = 0;
};

// Scenes by name: builders register under a name; loading destroys the active
// scene and builds the named one. Objects moved to the persistent scene
// survive.
class SceneManager {
public:
    using Builder = std::function<void(Scene&)>;
    using LoadListener = std::function<void(Scene&)>;

    SceneManager();
    ~SceneManager();

    void registerScene(const std::string& name, Builder builder);
    bool hasScene(const std::string& name) const;
    std::vector<std::string> sceneNames() const;

    // Loads at once, or at the end of the current frame when called during one.
    // Returns false (and logs) for an unknown name.
    bool loadScene(const std::string& name);
    // Loads over the next frames; progress goes from 0 to 1.
    std::shared_ptr<AsyncOperation> loadSceneAsync(const std::string& name);
    // End-of-frame step: runs due loads. Called by the engine.
    void advanceLoads();
    // Whether a load has been asked for and the scene is not built yet.
    bool isLoading() const { return !pendingLoad_.empty() || !asyncLoads_.empty(); }
    // Unloads the active scene and leaves an empty one (for tests and exit).
    void unloadActive();

    Scene* activeScene() const { return active_.get(); }
    Scene& persistentScene() { return *persistent_; }
    GameObject* find(const std::string& name) const;

    // Told after a scene is unloaded (before the next is built) and after a
    // scene is built; engine systems use them to reset per-scene state.
    void addUnloadListener(LoadListener listener) { unloadListeners_.push_back(std::move(listener)); }
    void addLoadedListener(LoadListener listener) { loadedListeners_.push_back(std::move(listener)); }

    void setInFrame(bool inFrame) { inFrame_ = inFrame; }

private:
    void performLoad(const std::string& name);

    std::map<std::string, Builder> builders_;
    std::unique_ptr<Scene> active_;
    std::unique_ptr<Scene> persistent_;
    std::string pendingLoad_;
    std::vector<std::shared_ptr<AsyncOperation>> asyncLoads_;
    std::vector<LoadListener> unloadListeners_;
    std::vector<LoadListener> loadedListeners_;
    bool inFrame_ = false;
};

} // namespace nc
