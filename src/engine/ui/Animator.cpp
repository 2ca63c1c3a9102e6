/*
 * Eases a widget's position and an overlay's alpha between poses. A change of the driver parameter
 * fixes the two end poses and restarts the clock; each update then advances the clock and writes
 * the blend into the widget until the duration has passed. Showing the object sets a flag that
 * lasts until the next update and decides where the move starts.
 */
#include "engine/ui/Animator.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Panel.h"
#include "engine/ui/Widget.h"

#include <algorithm>

namespace nc::ui {

namespace {

// Fast out, gentle arrival.
float easeOut(float t) {
    // Cubic: halfway through the time, 1 - 0.5^3 = 0.875 of the way is covered.
    float u = 1 - t;
    return 1 - u * u * u;
}

} // namespace

Widget* Animator::widget() {
    if (!target && gameObject()) target = gameObject()->getComponent<Widget>();
    return target;
}

void Animator::setInteger(const std::string& name, int value) {
    parameters_[name] = value;
    if (name != driver) return;
    auto state = states.find(value);
    if (state == states.end()) return;
    Widget* w = widget();
    to_ = state->second;
    if (justShown_) {
        from_ = to_;
        from_.position += to_.enterOffset;
    } else {
        // Starting from the current place lets a change in mid-move continue without a jump. With
        // no widget or overlay the target's own value is used, so that part counts as already
        // arrived.
        from_.position = w ? Vec2(w->rect.x, w->rect.y) : to_.position;
        from_.overlay = overlay ? overlay->color.a : to_.overlay;
    }
    // Nothing to move: the clock starts finished, yet apply(1) still sets the new sortingOrder.
    elapsed_ = from_.position == to_.position && from_.overlay == to_.overlay ? duration : 0;
    apply(elapsed_ >= duration ? 1 : 0);
}

int Animator::getInteger(const std::string& name) const {
    auto it = parameters_.find(name);
    return it == parameters_.end() ? 0 : it->second;
}

void Animator::onEnable() {
    justShown_ = true;
}

void Animator::update() {
    justShown_ = false;
    if (elapsed_ >= duration) return;
    elapsed_ += Time::deltaTime();
    apply(duration > 0 ? std::min(elapsed_ / duration, 1.0f) : 1.0f);
}

void Animator::apply(float t) {
    float k = easeOut(std::clamp(t, 0.0f, 1.0f));
    if (Widget* w = widget()) {
        Vec2 p = from_.position + (to_.position - from_.position) * k;
        w->rect.x = p.x;
        w->rect.y = p.y;
        w->sortingOrder = to_.sortingOrder + (t < 1 ? MOVING_ORDER : 0);
    }
    if (overlay) overlay->color.a = from_.overlay + (to_.overlay - from_.overlay) * k;
}

} // namespace nc::ui
