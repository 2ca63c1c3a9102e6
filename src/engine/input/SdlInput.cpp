/*
 * Turns SDL's event queue and sensors into the engine's input state. Once per frame poll measures
 * the window, drains the queue through handleEvent, then writes the merged stick, trigger and tilt
 * readings of the open controllers and the accelerometer. Keys, buttons, mouse and fingers go
 * straight from their events into InputState, while controller axes are first kept in each Pad,
 * because SDL reports them just when they change. Window size and pixel size are shared:
 * updateScreen must have set them before a mouse or finger position is converted. Focus and
 * background events release what is held and pause the engine.
 */
#include "engine/input/SdlInput.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/InputState.h"

#include <algorithm>
#include <cmath>

namespace nc {

namespace {

// Reported apart, so that unplugging a controller can release what controllers hold without
// touching the keyboard, the mouse or the fingers.
constexpr InputSource DEVICE = InputSource::Device;
constexpr InputSource GAMEPAD = InputSource::Gamepad;

// A Sint16 reaches one step further down than up: -32768 / 32767 is slightly below -1, so the
// clamp is needed to keep the range at -1..1.
float axisValue(Sint16 v) {
    return std::clamp(static_cast<float>(v) / 32767.0f, -1.0f, 1.0f);
}

// Folds device and finger id into the single id InputState takes, so finger 0 on two touch devices
// normally gets two ids. The result must depend on nothing but the two ids, as down, motion and up
// have to match. The product is unsigned because it may wrap, which signed arithmetic must not.
// Example: touch 1, finger 2 gives 1000003 ^ 2 = 1000001.
std::int64_t fingerKey(SDL_TouchID touch, SDL_FingerID finger) {
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(touch) * 1000003u) ^
           static_cast<std::int64_t>(finger);
}

// SDL numbers the middle button before the right one, so subtracting 1 would not do: left 1
// becomes 0, middle 2 stays 2, right 3 becomes 1. The -1 for other buttons is outside the range
// ButtonSet accepts, and its set ignores it.
int mouseButtonIndex(Uint8 button) {
    switch (button) {
    case SDL_BUTTON_LEFT:
        return 0;
    case SDL_BUTTON_RIGHT:
        return 1;
    case SDL_BUTTON_MIDDLE:
        return 2;
    case SDL_BUTTON_X1:
        return 3;
    case SDL_BUTTON_X2:
        return 4;
    default:
        return -1;
    }
}

// On false, `out` is left as it was, so the caller must test the result before reading it. That is
// the case for controller buttons that GamepadButton has no entry for.
bool padButton(Uint8 sdl, GamepadButton& out) {
    switch (sdl) {
    case SDL_CONTROLLER_BUTTON_A:
        out = GamepadButton::A;
        return true;
    case SDL_CONTROLLER_BUTTON_B:
        out = GamepadButton::B;
        return true;
    case SDL_CONTROLLER_BUTTON_X:
        out = GamepadButton::X;
        return true;
    case SDL_CONTROLLER_BUTTON_Y:
        out = GamepadButton::Y;
        return true;
    case SDL_CONTROLLER_BUTTON_BACK:
        out = GamepadButton::Back;
        return true;
    case SDL_CONTROLLER_BUTTON_GUIDE:
        out = GamepadButton::Guide;
        return true;
    case SDL_CONTROLLER_BUTTON_START:
        out = GamepadButton::Start;
        return true;
    case SDL_CONTROLLER_BUTTON_LEFTSTICK:
        out = GamepadButton::LeftStick;
        return true;
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK:
        out = GamepadButton::RightStick;
        return true;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
        out = GamepadButton::LeftShoulder;
        return true;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
        out = GamepadButton::RightShoulder;
        return true;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
        out = GamepadButton::DPadUp;
        return true;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
        out = GamepadButton::DPadDown;
        return true;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
        out = GamepadButton::DPadLeft;
        return true;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
        out = GamepadButton::DPadRight;
        return true;
    default:
        return false;
    }
}

} // namespace

// The three ranges are mapped by offset, which holds as long as Key lists letters, Alpha1 to
// Alpha9 and F1 to F12 in SDL's order without gaps. Example: SDL_SCANCODE_D is 3 after A, so it
// gives Key::A + 3 = Key::D. Inserting a key inside one of these runs shifts the ones behind it.
Key SdlInput::keyFromScancode(SDL_Scancode sc) {
    if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z)
        return static_cast<Key>(static_cast<int>(Key::A) + (sc - SDL_SCANCODE_A));
    // Zero is left to the switch: SDL puts it after 9, Key puts it before 1.
    if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9)
        return static_cast<Key>(static_cast<int>(Key::Alpha1) + (sc - SDL_SCANCODE_1));
    if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12)
        return static_cast<Key>(static_cast<int>(Key::F1) + (sc - SDL_SCANCODE_F1));
    switch (sc) {
    case SDL_SCANCODE_0:
        return Key::Alpha0;
    case SDL_SCANCODE_ESCAPE:
        return Key::Escape;
    case SDL_SCANCODE_AC_BACK:
        return Key::Escape; // a phone's back key
    case SDL_SCANCODE_SPACE:
        return Key::Space;
    case SDL_SCANCODE_RETURN:
        return Key::Return;
    case SDL_SCANCODE_BACKSPACE:
        return Key::Backspace;
    case SDL_SCANCODE_TAB:
        return Key::Tab;
    case SDL_SCANCODE_LEFT:
        return Key::LeftArrow;
    case SDL_SCANCODE_RIGHT:
        return Key::RightArrow;
    case SDL_SCANCODE_UP:
        return Key::UpArrow;
    case SDL_SCANCODE_DOWN:
        return Key::DownArrow;
    case SDL_SCANCODE_LSHIFT:
        return Key::LeftShift;
    case SDL_SCANCODE_RSHIFT:
        return Key::RightShift;
    case SDL_SCANCODE_LCTRL:
        return Key::LeftControl;
    case SDL_SCANCODE_RCTRL:
        return Key::RightControl;
    case SDL_SCANCODE_LALT:
        return Key::LeftAlt;
    case SDL_SCANCODE_RALT:
        return Key::RightAlt;
    case SDL_SCANCODE_INSERT:
        return Key::Insert;
    case SDL_SCANCODE_DELETE:
        return Key::Delete;
    case SDL_SCANCODE_HOME:
        return Key::Home;
    case SDL_SCANCODE_END:
        return Key::End;
    case SDL_SCANCODE_PAGEUP:
        return Key::PageUp;
    case SDL_SCANCODE_PAGEDOWN:
        return Key::PageDown;
    case SDL_SCANCODE_MINUS:
        return Key::Minus;
    case SDL_SCANCODE_EQUALS:
        return Key::Equals;
    case SDL_SCANCODE_COMMA:
        return Key::Comma;
    case SDL_SCANCODE_PERIOD:
        return Key::Period;
    case SDL_SCANCODE_SLASH:
        return Key::Slash;
    case SDL_SCANCODE_KP_ENTER:
        return Key::KeypadEnter;
    default:
        return Key::Unknown;
    }
}

// Changes the sign and the unit, then turns x and y to match how the screen is held; z runs
// through the screen and is unaffected by that turn.
Vec3 SdlInput::accelerationFromSensor(const float data[3], int orientation) {
    // SDL reads the push that holds the device up (+y at rest upright); the
    // game wants the pull of gravity, in g.
    const float g = SDL_STANDARD_GRAVITY;
    float x = -data[0] / g, y = -data[1] / g, z = -data[2] / g;
    switch (orientation) {
    // Example: with the right edge up, a device at rest reads +1 g on its x axis, so x = -1 and y
    // = 0. The result (-y, x) is (0, -1), a pull towards the bottom of the screen as the player
    // sees it.
    case SDL_ORIENTATION_LANDSCAPE: // turned left: the device's right edge is up
        return Vec3(-y, x, z);
    case SDL_ORIENTATION_LANDSCAPE_FLIPPED:
        return Vec3(y, -x, z);
    case SDL_ORIENTATION_PORTRAIT_FLIPPED:
        return Vec3(-x, -y, z);
    // Portrait and an unknown orientation keep the device's own axes.
    default:
        return Vec3(x, y, z);
    }
}

// Fails, with `error` filled and null returned, just when SDL's events will not start.
std::unique_ptr<SdlInput> SdlInput::create(std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_EVENTS) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    std::unique_ptr<SdlInput> in(new SdlInput());
    // Noted as each subsystem starts, so the destructor quits exactly those that did. SDL counts
    // these starts, and an extra quit could shut down one that other code still uses.
    in->subsystems_ = SDL_INIT_EVENTS;
    // Controllers and sensors are extras: without them keyboard, mouse and
    // touch still work.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0)
        in->subsystems_ |= SDL_INIT_GAMECONTROLLER;
    else
        Log::debug(std::string("Input: no game controller support: ") + SDL_GetError());
    if (SDL_InitSubSystem(SDL_INIT_SENSOR) == 0) {
        in->subsystems_ |= SDL_INIT_SENSOR;
        // Takes the first accelerometer that opens and goes on to the next if one fails. With
        // none, accelerometer_ stays null and poll reports the device as having no sensor.
        for (int i = 0; i < SDL_NumSensors(); ++i) {
            if (SDL_SensorGetDeviceType(i) == SDL_SENSOR_ACCEL) {
                in->accelerometer_ = SDL_SensorOpen(i);
                if (in->accelerometer_) break;
            }
        }
    }
    // Touches are touches; the HUD reads fingers and the mouse separately.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    return in;
}

// Controllers and the sensor are closed while their subsystems still run; quitting first would
// leave these handles pointing at things SDL has already shut down.
SdlInput::~SdlInput() {
    for (Pad& p : pads_)
        SDL_GameControllerClose(p.controller);
    if (accelerometer_) SDL_SensorClose(accelerometer_);
    for (std::uint32_t flag : {SDL_INIT_SENSOR, SDL_INIT_GAMECONTROLLER, SDL_INIT_EVENTS})
        if (subsystems_ & flag) SDL_QuitSubSystem(flag);
}

// Looks for a window in order of certainty: the one set here, the one of the current GL context,
// the one with the keyboard. It runs again in each poll, so a window that appears later is picked
// up.
void SdlInput::updateScreen(InputState& state) {
    SDL_Window* w = window_;
    if (!w) w = SDL_GL_GetCurrentWindow();
    if (!w) w = SDL_GetKeyboardFocus();
    if (w) {
        SDL_GetWindowSize(w, &windowW_, &windowH_);
        SDL_GetWindowSizeInPixels(w, &pixelW_, &pixelH_);
        state.setScreenSize(pixelW_, pixelH_);
    } else {
        // Zero makes toScreen use a scale of 1, as there is no window to compare points with
        // pixels.
        windowW_ = windowH_ = 0;
    }
    // Read back from the state, so positions are converted with the very size the game sees.
    // Without a window this is whatever size the state already holds.
    pixelW_ = state.screenWidth();
    pixelH_ = state.screenHeight();
}

// Example: a window of 800 x 480 points with 1600 x 960 pixels has a scale of 2, so the point
// (100, 50) becomes (200, 960 - 100) = (200, 860).
Vec2 SdlInput::toScreen(float x, float y) const {
    // SDL counts from the top-left in window points; the game from the
    // bottom-left in pixels.
    float sx = windowW_ > 0 ? static_cast<float>(pixelW_) / windowW_ : 1.0f;
    float sy = windowH_ > 0 ? static_cast<float>(pixelH_) / windowH_ : 1.0f;
    return Vec2(x * sx, static_cast<float>(pixelH_) - y * sy);
}

void SdlInput::setPaused(bool paused, InputState& state) {
    if (paused) {
        // Nothing stays held while another window has the keyboard.
        state.releaseAll(DEVICE);
        state.releaseAll(GAMEPAD);
    }
    // One switch away can bring several events, such as focus lost and then hidden. The release
    // above is repeated for each, but the engine hears of a change once.
    if (paused == paused_) return;
    paused_ = paused;
    if (Engine::exists()) Engine::instance().applicationPause(paused);
}

// True if the window has a border on at least one side. Where the video driver cannot tell, SDL
// returns an error and the window counts as unframed.
bool SdlInput::framedByManager(SDL_Window* window) {
    int top = 0, left = 0, bottom = 0, right = 0;
    return SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right) == 0 &&
           (top > 0 || left > 0 || bottom > 0 || right > 0);
}

// Accepts null, since SDL_GetWindowFromID gives null for a window that is gone. A window that
// already has the keyboard or is hidden is left alone.
void SdlInput::takeKeyboardFocus(SDL_Window* window) {
    if (!window || SDL_GetKeyboardFocus() == window) return;
    if (!(SDL_GetWindowFlags(window) & SDL_WINDOW_SHOWN)) return;
    SDL_RaiseWindow(window);
    // Where the video driver cannot set the focus itself, the raise is all
    // there is; that is no fault.
    SDL_SetWindowInputFocus(window);
}

// The device index is just a place in SDL's current list and can shift as devices come and go. The
// instance id stays with the controller while it is connected, so that is what Pad keeps and later
// events are matched by.
void SdlInput::openPad(int deviceIndex) {
    if (!SDL_IsGameController(deviceIndex)) return;
    SDL_JoystickID instance = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    // A controller announced twice must not get a second entry, which would also need a second
    // close.
    for (const Pad& p : pads_)
        if (p.instance == instance) return;
    Pad pad;
    pad.controller = SDL_GameControllerOpen(deviceIndex);
    if (!pad.controller) {
        Log::warning(std::string("Input: cannot open game controller: ") + SDL_GetError());
        return;
    }
    pad.instance = instance;
    // SDL delivers no sensor data until the sensor is switched on, so hasAccel means present and
    // enabled.
    if (SDL_GameControllerHasSensor(pad.controller, SDL_SENSOR_ACCEL))
        pad.hasAccel = SDL_GameControllerSetSensorEnabled(pad.controller, SDL_SENSOR_ACCEL, SDL_TRUE) == 0;
    const char* name = SDL_GameControllerName(pad.controller);
    Log::info(std::string("Input: game controller \"") + (name ? name : "unnamed") + "\" connected" +
              (pad.hasAccel ? " (with motion sensor)" : ""));
    pads_.push_back(pad);
}

// Takes an instance id, unlike openPad. An id that was never opened, for example after a failed
// open, is ignored.
void SdlInput::closePad(SDL_JoystickID instance, InputState& state) {
    auto it = std::find_if(pads_.begin(), pads_.end(), [&](const Pad& p) { return p.instance == instance; });
    if (it == pads_.end()) return;
    SDL_GameControllerClose(it->controller);
    pads_.erase(it);
    // A button that was down when the controller went away must not stay held.
    state.releaseAll(GAMEPAD);
}

// Hooks see each event first, before it changes the input state, and cannot hold it back.
void SdlInput::handleEvent(const SDL_Event& e, InputState& state) {
    for (const EventHook& hook : hooks_)
        hook(e);
    switch (e.type) {
    case SDL_QUIT:
        if (Engine::exists()) Engine::instance().requestQuit();
        break;
    case SDL_APP_WILLENTERBACKGROUND:
    case SDL_APP_DIDENTERBACKGROUND:
        setPaused(true, state);
        break;
    case SDL_APP_DIDENTERFOREGROUND:
        setPaused(false, state);
        break;
    case SDL_WINDOWEVENT:
        switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
            setPaused(true, state);
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            setPaused(false, state);
            break;
        case SDL_WINDOWEVENT_HIDDEN:
            if (pauseWhenHidden_) setPaused(true, state);
            break;
        case SDL_WINDOWEVENT_SHOWN:
            if (pauseWhenHidden_) setPaused(false, state);
            takeKeyboardFocus(SDL_GetWindowFromID(e.window.windowID));
            break;
        case SDL_WINDOWEVENT_ENTER: {
            // With no window manager nobody hands the keyboard back after
            // another window closes; a framed window leaves it to the manager.
            SDL_Window* w = SDL_GetWindowFromID(e.window.windowID);
            if (w && !(SDL_GetWindowFlags(w) & SDL_WINDOW_BORDERLESS) && !framedByManager(w))
                takeKeyboardFocus(w);
            break;
        }
        case SDL_WINDOWEVENT_RESIZED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            // Must come before updateScreen, which without a window reads the size back from the
            // state.
            if (!window_ && !SDL_GL_GetCurrentWindow() && e.window.data1 > 0 && e.window.data2 > 0) {
                // No window to ask: take the event's size as it stands.
                state.setScreenSize(e.window.data1, e.window.data2);
            }
            updateScreen(state);
            break;
        default:
            break;
        }
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        // A repeat brings no news while the key is held, and after the release in setPaused it
        // would count as a fresh press.
        if (e.key.repeat) break;
        state.setKey(DEVICE, keyFromScancode(e.key.keysym.scancode), e.type == SDL_KEYDOWN);
        break;
    case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID) break; // a finger, already seen as a touch
        state.setMousePosition(toScreen(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (e.button.which == SDL_TOUCH_MOUSEID) break;
        // A click on the window means the keys are for it too.
        if (e.type == SDL_MOUSEBUTTONDOWN) takeKeyboardFocus(SDL_GetWindowFromID(e.button.windowID));
        // The position goes in before the button, so a click is placed correctly even if no motion
        // event came ahead of it.
        state.setMousePosition(toScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
        state.setMouseButton(DEVICE, mouseButtonIndex(e.button.button), e.type == SDL_MOUSEBUTTONDOWN);
        break;
    case SDL_MOUSEWHEEL: {
        if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
        // With reversed ("natural") scrolling SDL hands over negated values; the flip undoes this.
        // Several wheel events in one frame add up.
        float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
        state.addMouseScroll(Vec2(e.wheel.preciseX, e.wheel.preciseY) * flip);
        break;
    }
    // Example: y = 0.25 on a screen 960 pixels high is a quarter of the way down, which gives 0.75
    // * 960 = 720 from the bottom.
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        // Normalised to the window, from its top-left corner.
        Vec2 p(e.tfinger.x * pixelW_, (1.0f - e.tfinger.y) * pixelH_);
        std::int64_t id = fingerKey(e.tfinger.touchId, e.tfinger.fingerId);
        if (e.type == SDL_FINGERDOWN)
            state.touchDown(DEVICE, id, p);
        else if (e.type == SDL_FINGERMOTION)
            state.touchMove(DEVICE, id, p);
        else
            state.touchUp(DEVICE, id, p);
        break;
    }
    case SDL_CONTROLLERDEVICEADDED:
        // Here `which` is a device index; in the removal event below it is an instance id.
        openPad(e.cdevice.which);
        break;
    case SDL_CONTROLLERDEVICEREMOVED:
        closePad(e.cdevice.which, state);
        break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
        GamepadButton b;
        if (!padButton(e.cbutton.button, b)) break;
        bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
        state.setGamepadButton(GAMEPAD, b, down);
        // Start and Back are the controller's back key: they pause a race
        // and leave a menu, as Escape does.
        if (b == GamepadButton::Start || b == GamepadButton::Back) state.setKey(GAMEPAD, Key::Escape, down);
        break;
    }
    // Stored per controller and merged in poll, so a stick held still keeps its value in frames
    // without an event.
    case SDL_CONTROLLERAXISMOTION:
        for (Pad& p : pads_) {
            if (p.instance != e.caxis.which) continue;
            float v = axisValue(e.caxis.value);
            switch (e.caxis.axis) {
            case SDL_CONTROLLER_AXIS_LEFTX:
                p.leftX = v;
                break;
            case SDL_CONTROLLER_AXIS_LEFTY:
                p.leftY = -v;
                break; // SDL's y points down
            case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
                p.leftTrigger = std::max(v, 0.0f);
                break;
            case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
                p.rightTrigger = std::max(v, 0.0f);
                break;
            default:
                break;
            }
        }
        break;
    default:
        break;
    }
}

// The size comes first because the events are converted with it, and the controllers are merged
// after the queue is empty so that this frame's axis changes and removals count.
void SdlInput::poll(InputState& state) {
    updateScreen(state);
    SDL_Event e;
    while (SDL_PollEvent(&e))
        handleEvent(e, state);

    Vec2 stick(0, 0);
    float lt = 0, rt = 0;
    for (const Pad& p : pads_) {
        // Each axis takes the strongest controller by itself. Example: sticks at (0.3, -0.8) and
        // (-0.6, 0.1) give (-0.6, -0.8). With no controllers the zeros are sent, which clears the
        // last deflection.
        if (std::abs(p.leftX) > std::abs(stick.x)) stick.x = p.leftX;
        if (std::abs(p.leftY) > std::abs(stick.y)) stick.y = p.leftY;
        lt = std::max(lt, p.leftTrigger);
        rt = std::max(rt, p.rightTrigger);
    }
    state.setStick(GAMEPAD, stick);
    state.setTriggers(GAMEPAD, lt, rt);
    state.setGamepadConnected(!pads_.empty());

    float data[3] = {0, 0, 0};
    if (accelerometer_ && SDL_SensorGetData(accelerometer_, data, 3) == 0) {
#if defined(__ANDROID__) || defined(__IPHONEOS__)
        int orientation = SDL_GetDisplayOrientation(0); // phones report in portrait axes
#else
        // Matches none of the turned orientations, so the axes pass through as they are.
        int orientation = 0;
#endif
        state.setAcceleration(DEVICE, accelerationFromSensor(data, orientation), true);
    } else {
        // Reported as unavailable, not merely as zero, so that a missing or failing sensor can be
        // told from a reading.
        state.setAcceleration(DEVICE, Vec3(0), false);
    }
    bool padTilt = false;
    // The first controller that gives a reading is used; if one fails, the next is tried.
    for (const Pad& p : pads_) {
        if (p.hasAccel && SDL_GameControllerGetSensorData(p.controller, SDL_SENSOR_ACCEL, data, 3) == 0) {
            // A controller held in front of the player reads like a screen.
            state.setAcceleration(GAMEPAD, accelerationFromSensor(data, 0), true);
            padTilt = true;
            break;
        }
    }
    if (!padTilt) state.setAcceleration(GAMEPAD, Vec3(0), false);
}

// Both values are clamped before the cast, because converting a negative or too large float to an
// unsigned type is undefined. Example: 0.3 s at strength 0.8 gives 300 ms at level 52428 of 65535,
// for both motors. Results are ignored, so a controller that cannot rumble is simply passed over.
void SdlInput::vibrate(float seconds, float strength) {
    auto ms = static_cast<Uint32>(std::clamp(seconds, 0.0f, 5.0f) * 1000.0f);
    auto level = static_cast<Uint16>(std::clamp(strength, 0.0f, 1.0f) * 0xFFFF);
    for (const Pad& p : pads_)
        SDL_GameControllerRumble(p.controller, level, level, ms);
}

} // namespace nc
