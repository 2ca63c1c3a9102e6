#pragma once

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

#include <memory>
#include <string>
#include <vector>

namespace nc {

class Scene;

// A scene object: a name, an active flag, a physics layer, a transform in a
// parent/child tree, and the components that give it behaviour. Objects are
// owned by their scene; components by their object.
class GameObject {
public:
    GameObject(Scene* scene, std::string name);
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    // Creates an object in the active scene (under `parent` when given).
    static GameObject* create(const std::string& name = "GameObject", GameObject* parent = nullptr);
    // First active object with this name in the active scene, then in the
    // objects that survive scene changes.
    static GameObject* find(const std::string& name);
    // Marks for destruction at the end of the frame, with all children.
    static void destroy(GameObject* object);
    static void destroy(Component* component);
    // Moves a root object out of its scene so that it survives scene changes.
    static void dontDestroyOnLoad(GameObject* object);

    const std::string& name() const { return name_; }
    void setName(const std::string& name) { name_ = name; }
    bool activeSelf() const { return active_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool active);
    int layer() const { return layer_; }
    void setLayer(int layer);
    // Sets the layer of this object and all its descendants.
    void setLayerRecursively(int layer);
    bool isDestroyed() const { return destroyed_; }

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    Scene* scene() const { return scene_; }
    GameObject* parent() const;
    GameObject* root();

    template <class T, class... Args> T* addComponent(Args&&... args) {
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = owned.get();
        attach(std::move(owned));
        return raw;
    }

    template <class T> T* getComponent() const {
        for (const auto& c : components_)
            if (!c->isDestroyed())
                if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }

    template <class T> std::vector<T*> getComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_)
            if (!c->isDestroyed())
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }

    // This object first, then descendants depth first.
    template <class T> T* getComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return nullptr;
        if (T* t = getComponent<T>()) return t;
        for (Transform* child : transform_.children())
            if (T* t = child->gameObject()->getComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }

    template <class T> std::vector<T*> getComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        collectInChildren<T>(out, includeInactive);
        return out;
    }

    template <class T> T* getComponentInParent() const {
        for (const GameObject* o = this; o; o = o->parent())
            if (T* t = o->getComponent<T>()) return t;
        return nullptr;
    }

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

private:
    friend class Scene;
    friend class Component;
    friend class Transform;
    void attach(std::unique_ptr<Component> component);
    void refreshActivation();
    void markDestroyed();
    template <class T> void collectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy()) return;
        for (T* t : getComponents<T>())
            out.push_back(t);
        for (Transform* child : transform_.children())
            child->gameObject()->collectInChildren<T>(out, includeInactive);
    }

    Scene* scene_;
    std::string name_;
    bool active_ = true;
    bool activeInHierarchy_ = true; // kept up to date: read for every component every frame
    bool destroyed_ = false;
    int layer_ = 0;
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
};

} // namespace nc
