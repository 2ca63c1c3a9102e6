#pragma once

#include "engine/core/EngineSystem.h"
#include "engine/core/Math.h"
#include "engine/input/InputBackend.h"
#include "engine/input/InputState.h"
#include "engine/input/Key.h"
#include "engine/input/ScriptedInput.h"
#include "engine/input/Touch.h"

#include <memory>
#include <string_view>

namespace nc {

class Engine;

// Polls the device backend (SDL, or none when headless) and the scripted
// backend at the start of every frame. Lives in the engine's service
// registry; see installInput.
class InputSystem : public EngineSystem {
public:
    explicit InputSystem(std::unique_ptr<InputBackend> device);

    void beginFrame() override;

    InputState& state() { return state_; }
    const InputState& state() const { return state_; }
    ScriptedInput& scripted() { return scripted_; }
    // The SDL backend or null.
    InputBackend* device() { return device_.get(); }
    void vibrate(float seconds, float strength);

private:
    std::unique_ptr<InputBackend> device_;
    ScriptedInput scripted_;
    InputState state_;
};

// Creates the input system and registers it to run first in the frame.
// Headless (or when SDL's events will not start, which is logged) only the
// scripted backend feeds it.
InputSystem& installInput(Engine& engine, bool headless);

// What the game asks about input, for the current frame. Safe to call before
// installInput (everything reads as idle). Positions are screen pixels with
// y = 0 at the bottom edge, for the mouse and for touches.
class Input {
public:
    static bool getKey(Key key);
    static bool getKeyDown(Key key);
    // Released in this frame.
    static bool getKeyUp(Key key);
    static bool anyKeyDown();

    // "Horizontal": arrow keys or A/D, smoothed (3 units/s, snapping through
    // 0 on a reversal), or a gamepad's left stick, whichever is stronger.
    // "Vertical": up/down arrows or W/S, or the stick.
    static float getAxis(std::string_view name);
    static float getAxisRaw(std::string_view name);

    // 0 left, 1 right, 2 middle.
    static bool getMouseButton(int button);
    static bool getMouseButtonDown(int button);
    static bool getMouseButtonUp(int button);
    static Vec2 mousePosition();
    static Vec2 mouseScrollDelta();

    // Fingers on the screen plus the virtual brake and nitro touches, in the
    // order they came down. getTouch with a bad index logs and returns a
    // cancelled touch with finger id -1.
    static int touchCount();
    static Touch getTouch(int index);
    static void setVirtualTouchZone(VirtualTouch touch, const ScreenRect& zone);

    static bool getGamepadButton(GamepadButton button);
    static bool getGamepadButtonDown(GamepadButton button);
    static bool getGamepadButtonUp(GamepadButton button);
    static bool gamepadConnected();

    // Tilt in g (x sideways, y along the screen, z through it); zero
    // without a sensor.
    static Vec3 acceleration();
    static bool hasAccelerometer();
    // A short rumble of the game controllers.
    static void vibrate(float seconds = 0.3f, float strength = 0.8f);

    static int screenWidth();
    static int screenHeight();

    static InputSystem* system();
    // The scripted backend (tests, autopilot). Installs nothing: call after
    // installInput.
    static ScriptedInput& scripted();
};

} // namespace nc
