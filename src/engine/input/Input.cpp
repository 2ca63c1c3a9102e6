/*
 * Merges device and scripted input into one InputState per frame and answers the game's queries
 * from it. InputSystem does the polling as an engine system, and the static Input functions look
 * it up on each call, so they follow a replacement made by installInput. Without an engine or an
 * input system, queries return neutral values instead of failing.
 */
#include "engine/input/Input.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/DeviceInput.h"

namespace nc {

InputSystem::InputSystem(std::unique_ptr<InputBackend> device) : device_(std::move(device)) {}

void InputSystem::beginFrame() {
    state_.beginFrame();
    // The script is polled after the device, into the same state, between beginFrame and endFrame.
    // The time passed on is unscaled, so it does not follow timeScale.
    if (device_) device_->poll(state_);
    scripted_.poll(state_);
    state_.endFrame(Time::unscaledDeltaTime());
}

void InputSystem::vibrate(float seconds, float strength) {
    // The scripted side is told even when there is no device.
    if (device_) device_->vibrate(seconds, strength);
    scripted_.vibrate(seconds, strength);
}

InputSystem& installInput(Engine& engine, bool headless) {
    std::unique_ptr<InputBackend> device;
    if (!headless) {
        std::string error;
        device = createDeviceInput(error);
        // A missing device is not fatal: device_ stays null, and the null checks above leave
        // scripted input working.
        if (!device) Log::warning("Input: SDL events unavailable (" + error + "); only scripted input works");
    }
    // The old system leaves the engine's system list before the service is replaced, so the list
    // does not keep a pointer to it.
    if (InputSystem* old = engine.service<InputSystem>()) engine.removeSystem(old);
    InputSystem* system = engine.setService(std::make_unique<InputSystem>(std::move(device)));
    engine.addSystem(system, -1000);
    return *system;
}

namespace {

// Null when there is nothing to read; each query below checks this before it touches the state.
const InputState* st() {
    InputSystem* s = Input::system();
    return s ? &s->state() : nullptr;
}

} // namespace

InputSystem* Input::system() {
    // The engine's existence is tested first, so a query does not ask for an instance that is not
    // there.
    return Engine::exists() ? Engine::instance().service<InputSystem>() : nullptr;
}

ScriptedInput& Input::scripted() {
    InputSystem* s = system();
    if (!s) {
        // A script without an input system would vanish unheard; keep one
        // around so the caller still works, and say so.
        static ScriptedInput orphan;
        // Static, so the warning appears once however often scripts call this.
        static bool warned = false;
        if (!warned) Log::warning("Input: scripted input used before installInput; it has no effect");
        warned = true;
        return orphan;
    }
    return s->scripted();
}

bool Input::getKey(Key key) {
    return st() && st()->key(key);
}
bool Input::getKeyDown(Key key) {
    return st() && st()->keyDown(key);
}
bool Input::getKeyUp(Key key) {
    return st() && st()->keyUp(key);
}
bool Input::anyKeyDown() {
    return st() && st()->anyKeyDown();
}
float Input::getAxis(std::string_view name) {
    return st() ? st()->axis(name) : 0.0f;
}
float Input::getAxisRaw(std::string_view name) {
    return st() ? st()->axisRaw(name) : 0.0f;
}
bool Input::getMouseButton(int b) {
    return st() && st()->mouseButton(b);
}
bool Input::getMouseButtonDown(int b) {
    return st() && st()->mouseButtonDown(b);
}
bool Input::getMouseButtonUp(int b) {
    return st() && st()->mouseButtonUp(b);
}
Vec2 Input::mousePosition() {
    return st() ? st()->mousePosition() : Vec2(0);
}
Vec2 Input::mouseScrollDelta() {
    return st() ? st()->mouseScrollDelta() : Vec2(0);
}

int Input::touchCount() {
    return st() ? static_cast<int>(st()->touches().size()) : 0;
}

Touch Input::getTouch(int index) {
    const InputState* s = st();
    // Valid indices run from 0 to touchCount() - 1. With two touches, -1 and 2 both log a warning
    // and give a default Touch.
    if (!s || index < 0 || index >= static_cast<int>(s->touches().size())) {
        Log::warning("Input: getTouch(" + std::to_string(index) + ") with " + std::to_string(touchCount()) +
                     " touches");
        return Touch{};
    }
    return s->touches()[static_cast<std::size_t>(index)];
}

void Input::setVirtualTouchZone(VirtualTouch touch, const ScreenRect& zone) {
    // Does nothing without a system, so a zone set before installInput is not remembered.
    if (InputSystem* s = system()) s->state().setVirtualTouchZone(touch, zone);
}

bool Input::getGamepadButton(GamepadButton b) {
    return st() && st()->gamepadButton(b);
}
bool Input::getGamepadButtonDown(GamepadButton b) {
    return st() && st()->gamepadButtonDown(b);
}
bool Input::getGamepadButtonUp(GamepadButton b) {
    return st() && st()->gamepadButtonUp(b);
}
bool Input::gamepadConnected() {
    return st() && st()->gamepadConnected();
}
Vec3 Input::acceleration() {
    // Zero can also mean that there is no input at all; hasAccelerometer tells whether a sensor is
    // present.
    return st() ? st()->acceleration() : Vec3(0);
}
bool Input::hasAccelerometer() {
    return st() && st()->hasAccelerometer();
}

void Input::vibrate(float seconds, float strength) {
    if (InputSystem* s = system()) s->vibrate(seconds, strength);
}

int Input::screenWidth() {
    // The fallback size is not zero, so layout code can still divide by it.
    return st() ? st()->screenWidth() : 800;
}
int Input::screenHeight() {
    return st() ? st()->screenHeight() : 480;
}

} // namespace nc
