/*
 * Keeps the frame timing in one shared State, which the frame loop writes through state() and the
 * getters read.
 */
#include "engine/core/Time.h"

namespace nc {

Time::State& Time::state() {
    static State s;
    return s;
}

void Time::reset() {
    state() = State{};
}

float Time::deltaTime() {
    // With timeScale 0, code inside a fixed step still reads the fixed step length here.
    return state().inFixedStep ? state().fixedDeltaTime : state().deltaTime;
}
float Time::unscaledDeltaTime() {
    return state().unscaledDeltaTime;
}
float Time::fixedDeltaTime() {
    return state().fixedDeltaTime;
}
float Time::timeScale() {
    return state().timeScale;
}
void Time::setTimeScale(float scale) {
    // Negative scales become 0, so -2 pauses game time.
    state().timeScale = scale < 0 ? 0 : scale;
}
double Time::time() {
    return state().time;
}
double Time::realtimeSinceStartup() {
    return state().realtime;
}
long Time::frameCount() {
    return state().frameCount;
}

} // namespace nc
