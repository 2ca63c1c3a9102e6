#pragma once

namespace nc {

class InputState;

// A source of input events: the SDL event queue, or code.
class InputBackend {
public:
    virtual ~InputBackend() = default;
    // Called once per frame, between InputState::beginFrame and endFrame.
    virtual void poll(InputState& state) = 0;
    // Rumble, where the backend has something that can.
    virtual void vibrate(float /*seconds*/, float /*strength*/) {}
    virtual const char* name() const = 0;
};

} // namespace nc
