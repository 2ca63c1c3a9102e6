#pragma once

#include "engine/core/Math.h"
#include "engine/input/Key.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchTracker.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace nc {

// Who reported an input: the keyboard, mouse and touch screen, the game
// controllers, or code (tests, the autopilot). A key or button is held while
// any source holds it.
enum class InputSource { Device, Gamepad, Script, Count };

// Held / pressed-this-frame / released-this-frame flags over several sources.
template <int N> class ButtonSet {
public:
    static constexpr int SOURCES = static_cast<int>(InputSource::Count);
    void beginFrame() {
        down_.fill(false);
        up_.fill(false);
    }
    void set(InputSource source, int index, bool held) {
        if (index < 0 || index >= N) return;
        bool before = held_[index];
        bySource_[static_cast<int>(source)][index] = held;
        bool now = false;
        for (int s = 0; s < SOURCES; ++s)
            now = now || bySource_[s][index];
        held_[index] = now;
        if (now && !before) down_[index] = true;
        if (!now && before) up_[index] = true;
    }
    void releaseAll(InputSource source) {
        for (int i = 0; i < N; ++i)
            if (bySource_[static_cast<int>(source)][i]) set(source, i, false);
    }
    bool held(int i) const { return i >= 0 && i < N && held_[i]; }
    bool down(int i) const { return i >= 0 && i < N && down_[i]; }
    bool up(int i) const { return i >= 0 && i < N && up_[i]; }
    bool anyDown() const {
        for (bool d : down_)
            if (d) return true;
        return false;
    }

private:
    std::array<std::array<bool, N>, SOURCES> bySource_{};
    std::array<bool, N> held_{};
    std::array<bool, N> down_{};
    std::array<bool, N> up_{};
};

// Everything the game can ask about input in the current frame. Backends feed
// it between beginFrame and endFrame; the game reads it for the rest of the
// frame. Positions are screen pixels from the bottom-left corner.
class InputState {
public:
    // Keyboard axis response, in units per second, like a typical game axis.
    static constexpr float AXIS_SENSITIVITY = 3.0f;
    static constexpr float AXIS_GRAVITY = 3.0f;
    static constexpr float STICK_DEAD_ZONE = 0.2f;
    // A trigger counts as pressed above this and as released below the lower value.
    static constexpr float TRIGGER_PRESS = 0.5f;
    static constexpr float TRIGGER_RELEASE = 0.3f;

    InputState();

    void beginFrame();
    // Axes, virtual touches and the frame's touch list; realDt is the
    // unscaled frame time (axes move at the same pace while paused).
    void endFrame(float realDt);

    // --- fed by backends ---
    void setKey(InputSource source, Key key, bool held);
    void setMouseButton(InputSource source, int button, bool held);
    void setMousePosition(Vec2 position) { mousePosition_ = position; }
    void addMouseScroll(Vec2 delta) { mouseScroll_ += delta; }
    void setGamepadButton(InputSource source, GamepadButton button, bool held);
    // Left stick (x right, y up) and triggers 0..1; the strongest source counts.
    void setStick(InputSource source, Vec2 stick);
    void setTriggers(InputSource source, float left, float right);
    void setGamepadConnected(bool connected) { gamepadConnected_ = connected; }
    // A value for a named axis that stands beside the keys and the stick.
    void setScriptAxis(std::string_view name, float value);
    void clearScriptAxes() { scriptAxes_.clear(); }
    // In g, the tilt of the device; `available` false when it has no sensor.
    void setAcceleration(InputSource source, Vec3 acceleration, bool available);
    void touchDown(InputSource source, std::int64_t id, Vec2 position);
    void touchMove(InputSource source, std::int64_t id, Vec2 position);
    void touchUp(InputSource source, std::int64_t id, Vec2 position);
    void cancelTouches(InputSource source);
    void setScreenSize(int width, int height);
    // Releases everything a source holds (focus lost, device gone).
    void releaseAll(InputSource source);

    // --- read by the game ---
    bool key(Key k) const { return keys_.held(static_cast<int>(k)); }
    bool keyDown(Key k) const { return keys_.down(static_cast<int>(k)); }
    bool keyUp(Key k) const { return keys_.up(static_cast<int>(k)); }
    bool anyKeyDown() const { return keys_.anyDown() || mouse_.anyDown() || pad_.anyDown(); }
    bool mouseButton(int b) const { return mouse_.held(b); }
    bool mouseButtonDown(int b) const { return mouse_.down(b); }
    bool mouseButtonUp(int b) const { return mouse_.up(b); }
    Vec2 mousePosition() const { return mousePosition_; }
    Vec2 mouseScrollDelta() const { return mouseScroll_; }
    bool gamepadButton(GamepadButton b) const { return pad_.held(static_cast<int>(b)); }
    bool gamepadButtonDown(GamepadButton b) const { return pad_.down(static_cast<int>(b)); }
    bool gamepadButtonUp(GamepadButton b) const { return pad_.up(static_cast<int>(b)); }
    bool gamepadConnected() const { return gamepadConnected_; }
    Vec2 stick() const { return stick_; }
    float leftTrigger() const { return triggers_[0]; }
    float rightTrigger() const { return triggers_[1]; }
    // "Horizontal" and "Vertical"; other names log once and read 0.
    float axis(std::string_view name) const;
    float axisRaw(std::string_view name) const;
    Vec3 acceleration() const;
    bool hasAccelerometer() const;
    const std::vector<Touch>& touches() const { return tracker_.touches(); }
    int screenWidth() const { return screenWidth_; }
    int screenHeight() const { return screenHeight_; }

    // Where the brake and nitro keys touch the screen; an empty rectangle
    // switches that virtual touch off.
    void setVirtualTouchZone(VirtualTouch touch, const ScreenRect& zone);
    ScreenRect virtualTouchZone(VirtualTouch touch) const;
    bool virtualTouchHeld(VirtualTouch touch) const { return virtual_[static_cast<int>(touch)].active; }

private:
    struct Axis {
        float smoothed = 0; // keyboard part after sensitivity and gravity
        float value = 0;
        float raw = 0;
    };
    struct VirtualState {
        ScreenRect zone;
        bool active = false;
        bool triggerHeld = false;
        bool warnedNoZone = false;
    };
    void updateAxis(Axis& axis, float keyTarget, float stick, float script, float dt);
    void updateVirtualTouch(VirtualTouch which, bool keyHeld, bool keyPressed, float trigger);
    const Axis* findAxis(std::string_view name) const;
    float scriptAxis(std::string_view name) const;

    ButtonSet<KEY_COUNT> keys_;
    ButtonSet<MOUSE_BUTTON_COUNT> mouse_;
    ButtonSet<GAMEPAD_BUTTON_COUNT> pad_;
    Vec2 mousePosition_{0, 0};
    Vec2 mouseScroll_{0, 0};
    std::array<Vec2, static_cast<int>(InputSource::Count)> sticks_{};
    std::array<std::array<float, 2>, static_cast<int>(InputSource::Count)> sourceTriggers_{};
    Vec2 stick_{0, 0};
    std::array<float, 2> triggers_{0, 0};
    bool gamepadConnected_ = false;
    std::vector<std::pair<std::string, float>> scriptAxes_;
    Axis horizontal_, vertical_;
    std::array<Vec3, static_cast<int>(InputSource::Count)> accel_{};
    std::array<bool, static_cast<int>(InputSource::Count)> accelAvailable_{};
    TouchTracker tracker_;
    std::array<VirtualState, VIRTUAL_TOUCH_COUNT> virtual_;
    int screenWidth_ = 800;
    int screenHeight_ = 480;
    mutable std::vector<std::string> warnedAxes_;
};

} // namespace nc
