#pragma once

#include <string_view>

namespace nc {

// Physical keys, named after the US layout (WASD stays under the left hand
// on every layout).
enum class Key {
    Unknown,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Alpha0,
    Alpha1,
    Alpha2,
    Alpha3,
    Alpha4,
    Alpha5,
    Alpha6,
    Alpha7,
    Alpha8,
    Alpha9,
    Escape,
    Space,
    Return,
    Backspace,
    Tab,
    LeftArrow,
    RightArrow,
    UpArrow,
    DownArrow,
    LeftShift,
    RightShift,
    LeftControl,
    RightControl,
    LeftAlt,
    RightAlt,
    Insert,
    Delete,
    Home,
    End,
    PageUp,
    PageDown,
    Minus,
    Equals,
    Comma,
    Period,
    Slash,
    KeypadEnter,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    Count
};

constexpr int KEY_COUNT = static_cast<int>(Key::Count);

// "Escape", "F11", "LeftArrow"...; "Unknown" for anything else.
std::string_view keyName(Key key);
// Case-insensitive inverse of keyName; Key::Unknown when there is no such key.
Key keyFromName(std::string_view name);

// Buttons of a game controller, named by position (A is the bottom face button).
enum class GamepadButton {
    A,
    B,
    X,
    Y,
    Back,
    Guide,
    Start,
    LeftStick,
    RightStick,
    LeftShoulder,
    RightShoulder,
    DPadUp,
    DPadDown,
    DPadLeft,
    DPadRight,
    Count
};

constexpr int GAMEPAD_BUTTON_COUNT = static_cast<int>(GamepadButton::Count);

constexpr int MOUSE_BUTTON_COUNT = 5; // 0 left, 1 right, 2 middle, 3 and 4 side buttons

} // namespace nc
