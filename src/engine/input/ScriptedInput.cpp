/*
 * Queues input actions made by code and replays them into the InputState on each poll. Direct
 * calls wait in pending_, while the release half of a tap or click waits in later_ and is moved up
 * by the next poll. Keys, buttons and touches are applied under the Script source, so releasing
 * that source is enough to let go of them.
 */
#include "engine/input/ScriptedInput.h"

#include "engine/input/InputState.h"

#include <cmath>

namespace nc {

namespace {
// Keeps the script's fingers apart from any other source's.
std::int64_t scriptFinger(int id) {
    return static_cast<std::int64_t>(id);
}
} // namespace

void ScriptedInput::tapKey(Key key) {
    pressKey(key);
    later_.push_back(act(Op::Key, key, 0, 0, {}, false));
}

void ScriptedInput::click(Vec2 position, int button) {
    setMousePosition(position);
    setMouseButton(button, true);
    later_.push_back(act(Op::MouseButton, Key::Unknown, button, 0, {}, false));
}

void ScriptedInput::tap(int id, Vec2 position) {
    touchBegin(id, position);
    later_.push_back(act(Op::TouchUp, Key::Unknown, id));
}

void ScriptedInput::setAxis(const std::string& name, float value) {
    // The value travels in v.x. The name is set separately because act() has no parameter for it.
    Action a = act(Op::Axis, Key::Unknown, 0, 0, {value, 0, 0});
    a.name = name;
    push(std::move(a));
}

void ScriptedInput::poll(InputState& state) {
    // What was queued for "the frame after" becomes due now; what is queued
    // during this frame's game code waits for the next poll.
    running_.swap(pending_);
    // For a tapKey, the first poll runs the press and moves the release into pending_; the second
    // poll runs the release, ahead of anything queued in between.
    pending_.swap(later_);
    for (const Action& a : running_)
        apply(a, state);
    running_.clear();
}

void ScriptedInput::apply(const Action& a, InputState& state) {
    constexpr InputSource S = InputSource::Script;
    switch (a.op) {
    case Op::Key:
        state.setKey(S, a.key, a.on);
        break;
    case Op::MouseMove:
        state.setMousePosition(Vec2(a.v.x, a.v.y));
        break;
    case Op::MouseButton:
        state.setMouseButton(S, a.a, a.on);
        break;
    case Op::TouchDown:
        state.touchDown(S, scriptFinger(a.a), Vec2(a.v.x, a.v.y));
        break;
    case Op::TouchMove:
        state.touchMove(S, scriptFinger(a.a), Vec2(a.v.x, a.v.y));
        break;
    case Op::TouchUp:
        // A queued lift carries no position, and a zero vector would name the real bottom-left
        // corner, so NaN is passed instead.
        state.touchUp(S, scriptFinger(a.a), Vec2(NAN, NAN));
        break;
    case Op::TouchCancel:
        state.cancelTouches(S);
        break;
    case Op::Axis:
        state.setScriptAxis(a.name, a.v.x);
        break;
    case Op::ClearAxes:
        state.clearScriptAxes();
        break;
    case Op::PadButton:
        state.setGamepadButton(S, static_cast<GamepadButton>(a.a), a.on);
        break;
    case Op::Stick:
        state.setStick(S, Vec2(a.v.x, a.v.y));
        break;
    case Op::Triggers:
        state.setTriggers(S, a.v.x, a.v.y);
        break;
    case Op::Accel:
        state.setAcceleration(S, a.v, a.on);
        break;
    case Op::Screen:
        state.setScreenSize(a.a, a.b);
        break;
    case Op::ReleaseAll:
        state.releaseAll(S);
        state.clearScriptAxes();
        state.setAcceleration(S, Vec3(0), false);
        break;
    }
}

} // namespace nc
