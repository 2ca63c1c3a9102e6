#pragma once

#include "engine/core/Math.h"
#include "engine/input/InputBackend.h"
#include "engine/input/Key.h"

#include <SDL.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace nc {

// Input from the SDL event queue: keyboard, mouse, touch screen, game
// controllers (stick, triggers, buttons, motion sensors, rumble), a device
// accelerometer, and the window events the engine must hear about: focus
// lost and regained (Engine::applicationPause) and quit (Engine::requestQuit).
// SDL's video subsystem is owned by the window code; this only adds the
// event, controller and sensor subsystems.
class SdlInput : public InputBackend {
public:
    // Null (and the reason in `error`) when SDL's event subsystem will not start.
    static std::unique_ptr<SdlInput> create(std::string& error);
    ~SdlInput() override;

    void poll(InputState& state) override;
    void vibrate(float seconds, float strength) override;
    const char* name() const override { return "SDL"; }

    // Translates one event (poll() calls this for every queued event).
    void handleEvent(const SDL_Event& event, InputState& state);
    // The window whose size is the screen size; by default the window of the
    // current GL context, or the one with keyboard focus.
    void setWindow(SDL_Window* window) { window_ = window; }
    // Every SDL event is shown to the hooks before it is translated (the
    // window code, text entry).
    using EventHook = std::function<void(const SDL_Event&)>;
    void addEventHook(EventHook hook) { hooks_.push_back(std::move(hook)); }
    // Whether hiding the window (a browser page going to the background)
    // pauses as losing the focus does.
    void setPauseWhenHidden(bool pause) { pauseWhenHidden_ = pause; }

    static Key keyFromScancode(SDL_Scancode scancode);
    // Asks for the keyboard for `window` when it lacks it (shown, clicked,
    // or entered by the mouse with no window manager to do it).
    static void takeKeyboardFocus(SDL_Window* window);
    // Whether a window manager draws a frame round `window`.
    static bool framedByManager(SDL_Window* window);
    // An accelerometer reading (m/s², SDL axes) as the tilt in g with the
    // device at rest reading (0, -1, 0) upright and (0, 0, -1) flat on its
    // back; `orientation` (SDL_DisplayOrientation) turns a portrait-first
    // phone's axes to the screen's, 0 leaves them.
    static Vec3 accelerationFromSensor(const float data[3], int orientation);

private:
    SdlInput() = default;
    struct Pad {
        SDL_GameController* controller = nullptr;
        SDL_JoystickID instance = -1;
        bool hasAccel = false;
        float leftX = 0, leftY = 0, leftTrigger = 0, rightTrigger = 0;
    };
    void openPad(int deviceIndex);
    void closePad(SDL_JoystickID instance, InputState& state);
    void updateScreen(InputState& state);
    void setPaused(bool paused, InputState& state);
    Vec2 toScreen(float x, float y) const;

    std::uint32_t subsystems_ = 0;
    SDL_Window* window_ = nullptr;
    std::vector<Pad> pads_;
    SDL_Sensor* accelerometer_ = nullptr;
    std::vector<EventHook> hooks_;
    // Window size in points and in pixels (they differ on high-DPI screens).
    int windowW_ = 0, windowH_ = 0;
    int pixelW_ = 800, pixelH_ = 480;
    bool paused_ = false;
    bool pauseWhenHidden_ = false;
};

} // namespace nc
