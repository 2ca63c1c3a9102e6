/*
 * Gives a component access to its owner and scene. Named steps are stored here, while their timing
 * and the routines are handed to the scene with this component as the key. Except in setEnabled()
 * and isActiveAndEnabled(), the forwarding calls need owner_ to be set.
 */
#include "engine/core/Component.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace nc {

Component::~Component() = default;

Transform& Component::transform() const {
    return owner_->transform();
}
const std::string& Component::name() const {
    return owner_->name();
}

void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // Without an owner only the flag changes.
    if (owner_) owner_->refreshActivation();
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && !destroyed_ && owner_ && owner_->activeInHierarchy();
}

// Binding a name again replaces its function, so names in steps_ stay unique.
void Component::bindStep(const std::string& step, std::function<void()> fn) {
    for (auto& s : steps_) {
        if (s.first == step) {
            s.second = std::move(fn);
            return;
        }
    }
    steps_.emplace_back(step, std::move(fn));
}

void Component::invoke(const std::string& step, float delaySeconds) {
    bool bound = false;
    for (auto& s : steps_)
        bound = bound || s.first == step;
    // An unbound name is logged and nothing is scheduled.
    if (!bound) {
        Log::warning("invoke: " + owner_->name() + " has no step named \"" + step + "\"");
        return;
    }
    owner_->scene()->scheduleInvoke(this, step, delaySeconds);
}

void Component::cancelInvoke(const std::string& step) {
    owner_->scene()->cancelInvoke(this, &step);
}
void Component::cancelInvoke() {
    // A null step stands for all steps of this component.
    owner_->scene()->cancelInvoke(this, nullptr);
}
bool Component::isInvoking(const std::string& step) const {
    return owner_->scene()->isInvoking(this, step);
}

RoutineHandle Component::startRoutine(Routine routine) {
    return owner_->scene()->startRoutine(this, std::move(routine));
}

} // namespace nc
