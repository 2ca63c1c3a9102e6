#pragma once

#include "engine/core/Routine.h"

#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace nc {

class Component;
class GameObject;

// A set of objects that is loaded and unloaded as one (a screen, a race).
// Owns its objects and runs their moments in the frame order.
class Scene {
public:
    explicit Scene(std::string name);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }

    GameObject* createObject(const std::string& name, GameObject* parent = nullptr);
    GameObject* find(const std::string& name) const;
    const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }

    // Every live component of type T, in creation order (inactive ones too).
    // Engine systems ask for these every frame, so the type test is made once
    // per type and kept until a component is added or removed.
    template <class T> std::vector<T*> findComponents() const {
        const std::vector<Component*>& matches =
            componentsOfType(typeid(T), [](Component* c) { return dynamic_cast<T*>(c) != nullptr; });
        std::vector<T*> out;
        out.reserve(matches.size());
        for (Component* c : matches)
            if (!isGone(c)) out.push_back(static_cast<T*>(c));
        return out;
    }
    template <class T> T* findComponent() const {
        for (Component* c :
             componentsOfType(typeid(T), [](Component* c) { return dynamic_cast<T*>(c) != nullptr; }))
            if (!isGone(c)) return static_cast<T*>(c);
        return nullptr;
    }

    // Frame steps, called by the engine.
    void runStarts();
    void runFixedUpdate();
    void runUpdate();
    void runInvocations();
    void runRoutines();
    void runLateUpdate();
    void runGUI();
    void broadcastApplicationPause(bool paused);
    // Deletes what was destroyed during the frame.
    void flushDestroyed();
    // Destroys every object at once (scene unload).
    void destroyAll();

    // Delayed steps and routines of the components of this scene.
    void scheduleInvoke(Component* component, const std::string& step, float delaySeconds);
    void cancelInvoke(Component* component, const std::string* step);
    bool isInvoking(const Component* component, const std::string& step) const;
    RoutineHandle startRoutine(Component* component, Routine routine);
    void stopRoutines(Component* component);

    // Moves a root object (and its tree) into this scene.
    void adopt(GameObject* object, Scene& from);

private:
    friend class GameObject;
    void registerComponent(Component* component) {
        components_.push_back(component);
        typeCache_.clear();
        if (!callListsStale_) {
            unstarted_.push_back(component);
            for (auto& list : callLists_)
                list.push_back(component);
        }
    }
    void refreshCallLists();
    static bool isGone(const Component* c);
    const std::vector<Component*>& componentsOfType(const std::type_info& type,
                                                    bool (*matches)(Component*)) const;
    template <class F> void forEachLive(F&& fn);
    template <class F> void forEachCallee(int moment, F&& fn);

    struct Invocation {
        Component* component;
        std::string step;
        double at;
        long sequence;
        bool cancelled = false;
    };
    struct RoutineSlot {
        Component* owner;
        RoutineHandle id;
        Routine routine;
    };

    std::string name_;
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<Component*> components_;
    mutable std::unordered_map<std::type_index, std::vector<Component*>> typeCache_;
    // Components not started yet, and per frame moment (fixed update, update,
    // late update, GUI) the components not known to leave it empty; both in
    // creation order. Rebuilt from components_ after removals.
    std::vector<Component*> unstarted_;
    std::vector<Component*> callLists_[4];
    bool callListsStale_ = true;
    std::vector<Invocation> invocations_;
    std::vector<RoutineSlot> routines_;
    bool hasDestroyed_ = false;
    long sequence_ = 0;
    RoutineHandle nextRoutineId_ = 1;
};

} // namespace nc
