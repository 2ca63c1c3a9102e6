#pragma once

#include "engine/core/Math.h"

namespace nc {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

// One finger on the screen in this frame. Positions are screen pixels
// counted from the bottom-left corner (y grows upward), like the mouse.
struct Touch {
    int fingerId = -1;
    Vec2 position{0, 0};
    Vec2 deltaPosition{0, 0}; // since the last frame
    TouchPhase phase = TouchPhase::Canceled;
};

// A rectangle in screen pixels, same convention as touch positions: (x, y)
// is the bottom-left corner.
struct ScreenRect {
    float x = 0, y = 0, width = 0, height = 0;
    bool contains(Vec2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
    bool empty() const { return !(width > 0 && height > 0); }
    // From a rectangle whose y counts down from the top edge (as GUI layouts do).
    static ScreenRect fromTopLeft(float x, float top, float width, float height, float screenHeight) {
        return {x, screenHeight - top - height, width, height};
    }
};

// Keys and gamepad triggers that act as touches on the desktop, so that the
// touch controls work unchanged: brake (Down, S, left trigger) and nitro
// (Up, W, right trigger).
enum class VirtualTouch { Brake, Nitro, Count };

constexpr int VIRTUAL_TOUCH_COUNT = static_cast<int>(VirtualTouch::Count);
// Finger ids of the virtual touches; real fingers count up from 0.
constexpr int VIRTUAL_TOUCH_FINGER_ID = 1000;
inline int virtualTouchFingerId(VirtualTouch t) {
    return VIRTUAL_TOUCH_FINGER_ID + static_cast<int>(t);
}

} // namespace nc
