#pragma once

#include "engine/core/Math.h"
#include "engine/input/InputBackend.h"
#include "engine/input/Key.h"

#include <cstdint>
#include <string>
#include <vector>

namespace nc {

// Input from code, for tests and the autopilot. Calls made between two frames
// take effect, in the order made, at the start of the next frame. Positions
// are screen pixels from the bottom-left corner, like Input's.
//
//   ScriptedInput& in = Input::scripted();
//   in.pressKey(Key::Space);           // held from the next frame on
//   in.tapKey(Key::Escape);            // down next frame, released the frame after
//   in.setAxis("Horizontal", -0.5f);   // stands beside the keys and the stick
//   in.touchBegin(0, {100, 200});  ... in.touchEnd(0);
class ScriptedInput : public InputBackend {
public:
    void pressKey(Key key) { push(act(Op::Key, key, 0, 0, {}, true)); }
    void releaseKey(Key key) { push(act(Op::Key, key, 0, 0, {}, false)); }
    void setKey(Key key, bool held) { push(act(Op::Key, key, 0, 0, {}, held)); }
    // Pressed in the next frame and released in the one after.
    void tapKey(Key key);

    void setMousePosition(Vec2 position) {
        push(act(Op::MouseMove, Key::Unknown, 0, 0, {position.x, position.y, 0}));
    }
    void setMouseButton(int button, bool held) {
        push(act(Op::MouseButton, Key::Unknown, button, 0, {}, held));
    }
    // Moves there and presses the button next frame; releases it the frame after.
    void click(Vec2 position, int button = 0);

    // `id` is the script's own finger number; Input gives its own finger ids.
    void touchBegin(int id, Vec2 position) {
        push(act(Op::TouchDown, Key::Unknown, id, 0, {position.x, position.y, 0}));
    }
    void touchMove(int id, Vec2 position) {
        push(act(Op::TouchMove, Key::Unknown, id, 0, {position.x, position.y, 0}));
    }
    void touchEnd(int id) { push(act(Op::TouchUp, Key::Unknown, id)); }
    void touchCancelAll() { push(act(Op::TouchCancel)); }
    // Touches in the next frame and lifts in the one after.
    void tap(int id, Vec2 position);

    void setAxis(const std::string& name, float value);
    void clearAxes() { push(act(Op::ClearAxes)); }
    void setGamepadButton(GamepadButton button, bool held) {
        push(act(Op::PadButton, Key::Unknown, static_cast<int>(button), 0, {}, held));
    }
    void setStick(Vec2 stick) { push(act(Op::Stick, Key::Unknown, 0, 0, {stick.x, stick.y, 0})); }
    void setTriggers(float left, float right) {
        push(act(Op::Triggers, Key::Unknown, 0, 0, {left, right, 0}));
    }
    // The device tilt in g; until cleared it wins over a real sensor.
    void setAcceleration(Vec3 acceleration) { push(act(Op::Accel, Key::Unknown, 0, 0, acceleration, true)); }
    void clearAcceleration() { push(act(Op::Accel, Key::Unknown, 0, 0, {}, false)); }
    void setScreenSize(int width, int height) { push(act(Op::Screen, Key::Unknown, width, height)); }
    // Lets go of everything the script holds.
    void releaseAll() { push(act(Op::ReleaseAll)); }

    // How often the game asked for a vibration.
    int vibrateCount() const { return vibrateCount_; }

    void poll(InputState& state) override;
    void vibrate(float, float) override { ++vibrateCount_; }
    const char* name() const override { return "scripted"; }

private:
    enum class Op {
        Key,
        MouseMove,
        MouseButton,
        TouchDown,
        TouchMove,
        TouchUp,
        TouchCancel,
        Axis,
        ClearAxes,
        PadButton,
        Stick,
        Triggers,
        Accel,
        Screen,
        ReleaseAll
    };
    struct Action {
        Op op = Op::Key;
        Key key = Key::Unknown;
        int a = 0;
        int b = 0;
        Vec3 v{0, 0, 0};
        bool on = false;
        std::string name;
    };
    static Action act(Op op, Key key = Key::Unknown, int a = 0, int b = 0, Vec3 v = {}, bool on = false) {
        Action x;
        x.op = op;
        x.key = key;
        x.a = a;
        x.b = b;
        x.v = v;
        x.on = on;
        return x;
    }
    void push(Action action) { pending_.push_back(std::move(action)); }
    void apply(const Action& action, InputState& state);

    std::vector<Action> pending_;
    std::vector<Action> later_; // the second half of taps and clicks
    std::vector<Action> running_;
    int vibrateCount_ = 0;
};

} // namespace nc
