/*
 * Keeps an object's activation and destruction in step with its components and children. An object
 * is active only if its own flag and those of its ancestors are set, and changes travel from
 * parent to child. enableDelivered_ pairs each onDisable with an earlier onEnable. Destroying only
 * marks things and flags the scene.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"

namespace nc {

GameObject::GameObject(Scene* scene, std::string name)
    : scene_(scene), name_(std::move(name)), transform_(this) {}

GameObject::~GameObject() = default;

GameObject* GameObject::create(const std::string& name, GameObject* parent) {
    Scene* scene = parent ? parent->scene() : Engine::instance().scenes().activeScene();
    return scene->createObject(name, parent);
}

GameObject* GameObject::find(const std::string& name) {
    return Engine::instance().scenes().find(name);
}

void GameObject::destroy(GameObject* object) {
    if (!object || object->destroyed_) return;
    object->markDestroyed();
}

void GameObject::destroy(Component* component) {
    if (!component || component->destroyed_) return;
    // The flag is cleared before the call, so a nested destroy or refresh from onDisable cannot
    // deliver it twice.
    if (component->enableDelivered_) {
        component->enableDelivered_ = false;
        component->onDisable();
    }
    component->destroyed_ = true;
    component->owner_->scene()->hasDestroyed_ = true;
}

void GameObject::dontDestroyOnLoad(GameObject* object) {
    if (!object) return;
    // The whole hierarchy moves, starting at the root, even when a child is passed in.
    GameObject* r = object->root();
    SceneManager& sm = Engine::instance().scenes();
    if (r->scene_ == &sm.persistentScene()) return;
    sm.persistentScene().adopt(r, *r->scene_);
}

void GameObject::setActive(bool active) {
    if (active_ == active) return;
    active_ = active;
    refreshActivation();
}

void GameObject::setLayer(int layer) {
    if (layer < 0 || layer > 31) {
        Log::warning("GameObject layer out of range 0..31: " + std::to_string(layer));
        return;
    }
    layer_ = layer;
}

void GameObject::setLayerRecursively(int layer) {
    setLayer(layer);
    for (Transform* c : transform_.children())
        c->gameObject()->setLayerRecursively(layer);
}

GameObject* GameObject::parent() const {
    Transform* p = transform_.parent();
    return p ? p->gameObject() : nullptr;
}

GameObject* GameObject::root() {
    return transform_.root()->gameObject();
}

// Owner and registration come before awake(), which may use both. On an inactive object awake()
// waits until refreshActivation() first finds it active.
void GameObject::attach(std::unique_ptr<Component> component) {
    Component* c = component.get();
    c->owner_ = this;
    components_.push_back(std::move(component));
    scene_->registerComponent(c);
    if (activeInHierarchy()) {
        c->awoken_ = true;
        c->awake();
        // Checked again because awake() may have disabled or destroyed the component, or caused
        // onEnable to be delivered already.
        if (c->enabled_ && !c->destroyed_ && !c->enableDelivered_) {
            c->enableDelivered_ = true;
            c->onEnable();
        }
    }
}

void GameObject::refreshActivation() {
    GameObject* p = parent();
    // Reads the parent's stored result, so the parent must be refreshed first; the recursion below
    // keeps that order.
    activeInHierarchy_ = active_ && !destroyed_ && (!p || p->activeInHierarchy_);
    bool active = activeInHierarchy_;
    // Index loop: a moment may add components to this object.
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (c->destroyed_) continue;
        if (active && !c->awoken_) {
            c->awoken_ = true;
            c->awake();
        }
        // Worked out after awake(), which may have changed the component's own flags.
        bool shouldBeEnabled = active && c->enabled_ && !c->destroyed_;
        if (shouldBeEnabled && !c->enableDelivered_) {
            c->enableDelivered_ = true;
            c->onEnable();
        } else if (!shouldBeEnabled && c->enableDelivered_) {
            c->enableDelivered_ = false;
            c->onDisable();
        }
    }
    auto children = transform_.children();
    for (Transform* child : children)
        child->gameObject()->refreshActivation();
}

// onDisable goes out while the object still counts as active and not destroyed. The flags change
// next, and then the children follow the same path.
void GameObject::markDestroyed() {
    for (auto& c : components_) {
        if (c->enableDelivered_) {
            c->enableDelivered_ = false;
            c->onDisable();
        }
    }
    destroyed_ = true;
    activeInHierarchy_ = false;
    scene_->hasDestroyed_ = true;
    auto children = transform_.children();
    for (Transform* child : children)
        child->gameObject()->markDestroyed();
}

} // namespace nc
