/*
 * Keeps a scene's objects and components alive and calls their moments. The objects own the
 * components, while the lists here hold plain pointers, so destruction has two stages: marking
 * leaves everything readable, and flushDestroyed later runs the last callbacks, clears the
 * pointers and frees the memory. Call lists and the type cache are derived from components_ and
 * rebuilt on demand after a removal or a move between scenes. Delayed steps and routines wait in
 * queues of their own, tied to a component, and leave with it.
 */
#include "engine/core/Scene.h"

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

#include <algorithm>
#include <unordered_set>

namespace nc {

Scene::Scene(std::string name) : name_(std::move(name)) {}

Scene::~Scene() {
    // The last callbacks run here, while the lists they may reach through the scene still exist.
    destroyAll();
}

GameObject* Scene::createObject(const std::string& name, GameObject* parent) {
    // Objects are held by unique_ptr, so the returned pointer stays valid when the vector grows.
    // It ends when a flush deletes the object.
    objects_.push_back(std::make_unique<GameObject>(this, name));
    GameObject* o = objects_.back().get();
    if (parent) o->transform().setParent(&parent->transform(), false);
    return o;
}

GameObject* Scene::find(const std::string& name) const {
    // With duplicate names the object created first wins, and an inactive one is passed over.
    for (const auto& o : objects_)
        if (o->name() == name && o->activeInHierarchy()) return o.get();
    return nullptr;
}

bool Scene::isGone(const Component* c) {
    // Reads through the owner, so it may only be asked before the flush frees the component. A
    // component counts as gone as soon as its object is marked, even if its own flag is not set
    // yet.
    return c->destroyed_ || c->owner_->destroyed_;
}

const std::vector<Component*>& Scene::componentsOfType(const std::type_info& type,
                                                       bool (*matches)(Component*)) const {
    // A type without matches is cached as an empty list too, so it is not scanned for again. The
    // list may still hold components marked since it was built, which is why callers filter with
    // isGone.
    auto [it, inserted] = typeCache_.try_emplace(std::type_index(type));
    if (inserted)
        for (Component* c : components_)
            if (matches(c)) it->second.push_back(c);
    return it->second;
}

template <class F> void Scene::forEachLive(F&& fn) {
    // Index loop: moments may create objects and components.
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i];
        // Pause has no call list, so this walks every component. The started_ test keeps a moment
        // from reaching a component before its start.
        if (c->started_ && c->isActiveAndEnabled()) fn(c);
    }
}

void Scene::refreshCallLists() {
    // Between rebuilds registerComponent appends to the lists itself, so a full pass is needed
    // only after a flush or an adopt.
    if (!callListsStale_) return;
    callListsStale_ = false;
    unstarted_.clear();
    for (auto& list : callLists_)
        list.clear();
    for (Component* c : components_) {
        if (isGone(c)) continue;
        if (!c->started_) unstarted_.push_back(c);
        // The bits live on the component, so a rebuild remembers what was learned. For late update
        // m is 2, and a component with bit 4 set in unused_ is left out of callLists_[2].
        for (int m = 0; m < 4; ++m)
            if (!(c->unused_ & (1 << m))) callLists_[m].push_back(c);
    }
}

// Runs a moment on its live callees. Index loop: moments may create objects
// and components (they join the lists at the end); callees found to leave
// the moment empty drop out.
template <class F> void Scene::forEachCallee(int moment, F&& fn) {
    refreshCallLists();
    std::vector<Component*>& list = callLists_[moment];
    const unsigned char bit = static_cast<unsigned char>(1 << moment);
    size_t kept = 0;
    for (size_t i = 0; i < list.size(); ++i) {
        Component* c = list[i];
        if (c->started_ && c->isActiveAndEnabled()) fn(c);
        // Tested after the call, since the bit may have been set by it. Inactive callees stay
        // listed for later frames. kept never passes i, so compacting in place overwrites no entry
        // still to be visited.
        if (!(c->unused_ & bit)) list[kept++] = c;
    }
    list.resize(kept);
}

void Scene::runStarts() {
    refreshCallLists();
    // Index loop: a start may add components, which start in the same pass.
    size_t kept = 0;
    for (size_t i = 0; i < unstarted_.size(); ++i) {
        Component* c = unstarted_[i];
        if (!c->started_ && c->isActiveAndEnabled()) {
            // Set before the call, so the component already counts as started inside its own start
            // and cannot be started twice.
            c->started_ = true;
            c->start();
        }
        // Components that are inactive or disabled wait here and start in the first pass that
        // finds them active.
        if (!c->started_) unstarted_[kept++] = c;
    }
    unstarted_.resize(kept);
}

void Scene::runFixedUpdate() {
    // The numbers 0 to 3 in these four methods select both the call list and the bit in unused_,
    // so they must change together.
    forEachCallee(0, [](Component* c) { c->fixedUpdate(); });
}

void Scene::runUpdate() {
    forEachCallee(1, [](Component* c) { c->update(); });
}

void Scene::runLateUpdate() {
    forEachCallee(2, [](Component* c) { c->lateUpdate(); });
}

void Scene::runGUI() {
    forEachCallee(3, [](Component* c) { c->onGUI(); });
}

void Scene::broadcastApplicationPause(bool paused) {
    forEachLive([paused](Component* c) { c->onApplicationPause(paused); });
}

void Scene::scheduleInvoke(Component* component, const std::string& step, float delaySeconds) {
    // The due time is in game time, so timeScale stretches the delay. A delay of 0.5 asked for at
    // 10.0 is due in the first pass at 10.5 or later.
    invocations_.push_back({component, step, Time::time() + delaySeconds, sequence_++});
}

void Scene::cancelInvoke(Component* component, const std::string* step) {
    // A null step cancels everything the component has waiting. Entries are only flagged here and
    // are erased by runInvocations.
    for (auto& inv : invocations_)
        if (inv.component == component && (!step || inv.step == *step)) inv.cancelled = true;
}

bool Scene::isInvoking(const Component* component, const std::string& step) const {
    for (const auto& inv : invocations_)
        if (inv.component == component && inv.step == step && !inv.cancelled) return true;
    return false;
}

void Scene::runInvocations() {
    double now = Time::time();
    // Due steps run in the order of their due time, then of scheduling. A step
    // may schedule new ones; those wait at least until the next frame.
    std::vector<Invocation> due;
    for (auto& inv : invocations_) {
        if (!inv.cancelled && inv.at <= now) {
            due.push_back(inv);
            // Due entries are copied out and leave the queue before any step runs, because a step
            // may grow invocations_. For this reason isInvoking is false for a step while it runs,
            // unless it was scheduled again.
            inv.cancelled = true;
        }
    }
    std::erase_if(invocations_, [](const Invocation& i) { return i.cancelled; });
    std::stable_sort(due.begin(), due.end(), [](const Invocation& a, const Invocation& b) {
        // Entries (at 2.0, sequence 5), (2.0, 3) and (1.5, 9) run as 9, 3, 5.
        return a.at != b.at ? a.at < b.at : a.sequence < b.sequence;
    });
    for (const auto& inv : due) {
        Component* c = inv.component;
        // An earlier step of this pass may have destroyed the component.
        if (isGone(c)) continue;
        for (auto& s : c->steps_) {
            if (s.first == inv.step) {
                s.second();
                break;
            }
        }
    }
}

RoutineHandle Scene::startRoutine(Component* component, Routine routine) {
    RoutineHandle id = nextRoutineId_++;
    routines_.push_back({component, id, std::move(routine)});
    // The routine runs up to its first wait at once.
    auto& slot = routines_.back();
    // A routine that finishes in its first step leaves no slot behind, yet its id is still
    // returned.
    if (!slot.routine.step()) slot.owner = nullptr;
    std::erase_if(routines_, [](const RoutineSlot& s) { return s.owner == nullptr; });
    return id;
}

void Scene::stopRoutines(Component* component) {
    for (auto& slot : routines_)
        if (slot.owner == component) slot.owner = nullptr;
}

void Scene::runRoutines() {
    // Index loop: a routine may start another.
    for (size_t i = 0; i < routines_.size(); ++i) {
        Component* owner = routines_[i].owner;
        // An inactive object pauses its routines where they stand. The component's own enabled
        // state is not consulted.
        if (!owner || isGone(owner) || !owner->gameObject()->activeInHierarchy()) continue;
        // Moved out of the slot so that the running routine stays put if routines_ reallocates.
        Routine r = std::move(routines_[i].routine);
        bool alive = r.step();
        if (alive && routines_[i].owner)
            routines_[i].routine = std::move(r);
        else
            routines_[i].owner = nullptr;
    }
    std::erase_if(routines_, [](const RoutineSlot& s) { return s.owner == nullptr || isGone(s.owner); });
}

void Scene::flushDestroyed() {
    if (!hasDestroyed_) return;
    hasDestroyed_ = false;
    std::unordered_set<const Component*> gone;
    for (Component* c : components_) {
        if (!isGone(c)) continue;
        // Covers components that go because their object does: they get onDisable before
        // onDestroy, if their enable was delivered.
        if (!c->destroyed_ && c->enableDelivered_) {
            c->enableDelivered_ = false;
            c->onDisable();
        }
        if (c->awoken_) c->onDestroy();
        c->destroyed_ = true;
        gone.insert(c);
    }
    // Queues and lists must drop their pointers before the components are freed below.
    std::erase_if(invocations_, [&](const Invocation& i) { return gone.count(i.component) > 0; });
    std::erase_if(routines_, [&](const RoutineSlot& s) { return gone.count(s.owner) > 0; });
    std::erase_if(components_, [&](Component* c) { return gone.count(c) > 0; });
    typeCache_.clear();
    callListsStale_ = true;
    for (auto& o : objects_) {
        if (o->destroyed_) {
            GameObject* p = o->parent();
            // A surviving parent must not keep a child that is about to be deleted.
            if (p && !p->destroyed_) o->transform().setParent(nullptr, false);
        } else {
            std::erase_if(o->components_,
                          [&](const std::unique_ptr<Component>& c) { return gone.count(c.get()) > 0; });
        }
    }
    std::erase_if(objects_, [](const std::unique_ptr<GameObject>& o) { return o->destroyed_; });
}

void Scene::destroyAll() {
    for (auto& o : objects_)
        if (!o->destroyed_ && !o->parent()) o->markDestroyed();
    // Catches objects that marking the roots did not reach.
    for (auto& o : objects_)
        if (!o->destroyed_) o->markDestroyed();
    flushDestroyed();
    invocations_.clear();
    routines_.clear();
}

void Scene::adopt(GameObject* object, Scene& from) {
    std::vector<GameObject*> tree;
    std::vector<GameObject*> stack{object};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        tree.push_back(o);
        for (Transform* c : o->transform().children())
            stack.push_back(c->gameObject());
    }
    std::unordered_set<GameObject*> moving(tree.begin(), tree.end());
    // Walking the old list, not the tree, keeps the moved objects in their creation order. Parent
    // links are untouched, so the object should be a root.
    for (auto it = from.objects_.begin(); it != from.objects_.end();) {
        if (moving.count(it->get())) {
            (*it)->scene_ = this;
            for (auto& c : (*it)->components_)
                components_.push_back(c.get());
            typeCache_.clear();
            from.typeCache_.clear();
            objects_.push_back(std::move(*it));
            it = from.objects_.erase(it);
        } else {
            ++it;
        }
    }
    std::unordered_set<const Component*> movedComponents;
    for (GameObject* o : tree)
        for (auto& c : o->components_)
            movedComponents.insert(c.get());
    std::erase_if(from.components_, [&](Component* c) { return movedComponents.count(c) > 0; });
    from.typeCache_.clear();
    from.callListsStale_ = true;
    callListsStale_ = true;
    for (auto& inv : from.invocations_)
        if (movedComponents.count(inv.component)) invocations_.push_back(inv);
    std::erase_if(from.invocations_,
                  [&](const Invocation& i) { return movedComponents.count(i.component) > 0; });
    for (auto& slot : from.routines_)
        if (slot.owner && movedComponents.count(slot.owner)) {
            // The routine continues from its current wait under the same id.
            routines_.push_back({slot.owner, slot.id, std::move(slot.routine)});
            slot.owner = nullptr;
        }
    std::erase_if(from.routines_, [](const RoutineSlot& s) { return s.owner == nullptr; });
}

} // namespace nc
