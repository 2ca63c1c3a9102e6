#pragma once

#include "engine/core/Routine.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace nc {

class GameObject;
class Transform;
class Collider;   // engine/physics
struct Collision; // engine/physics

// A behaviour attached to a GameObject. The engine calls the moments below at
// fixed points of the frame (see Engine::runFrame).
class Component {
public:
    virtual ~Component();
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    GameObject* gameObject() const { return owner_; }
    Transform& transform() const;
    const std::string& name() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool isActiveAndEnabled() const;
    bool isDestroyed() const { return destroyed_; }

    // Engine moments.
    virtual void awake() {}
    virtual void onEnable() {}
    virtual void start() {}
    // The frame moments a class leaves alone mark themselves on their first
    // call, so the scene stops calling them on that component (an override
    // has no reason to call these).
    virtual void update() { unused_ |= UNUSED_UPDATE; }
    virtual void fixedUpdate() { unused_ |= UNUSED_FIXED_UPDATE; }
    virtual void lateUpdate() { unused_ |= UNUSED_LATE_UPDATE; }
    virtual void onGUI() { unused_ |= UNUSED_GUI; }
    virtual void onDisable() {}
    virtual void onDestroy() {}
    virtual void onTriggerEnter(Collider& /*other*/) {}
    virtual void onTriggerExit(Collider& /*other*/) {}
    virtual void onCollisionEnter(const Collision& /*collision*/) {}
    virtual void onCollisionStay(const Collision& /*collision*/) {}
    virtual void onCollisionExit(const Collision& /*collision*/) {}
    virtual void onApplicationPause(bool /*paused*/) {}

    // Delayed steps by name, in game time: they stretch with the time scale
    // and wait while it is 0. The step must have been bound with bindStep.
    void invoke(const std::string& step, float delaySeconds);
    void cancelInvoke(const std::string& step);
    void cancelInvoke();
    bool isInvoking(const std::string& step) const;

    // Routines resumed once per frame after update; stopped with the component.
    RoutineHandle startRoutine(Routine routine);

protected:
    void bindStep(const std::string& step, std::function<void()> fn);

private:
    friend class GameObject;
    friend class Scene;
    enum : unsigned char {
        UNUSED_FIXED_UPDATE = 1,
        UNUSED_UPDATE = 2,
        UNUSED_LATE_UPDATE = 4,
        UNUSED_GUI = 8,
    };
    GameObject* owner_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool destroyed_ = false;
    // Whether onEnable was the last of onEnable/onDisable delivered.
    bool enableDelivered_ = false;
    unsigned char unused_ = 0; // UNUSED_* moments seen doing nothing
    std::vector<std::pair<std::string, std::function<void()>>> steps_;
};

} // namespace nc
