#include "engine/input/DeviceInput.h"

#include "engine/input/InputState.h"
#include "engine/input/SdlInput.h"

#include <emscripten/emscripten.h>

#include <algorithm>

namespace {

// The page's last `devicemotion` reading (accelerationIncludingGravity, m/s²,
// the device's portrait axes) and the screen's turn in degrees.
struct Motion {
    bool seen = false;
    float data[3] = {0, 0, 0};
    int angle = 0;
};

Motion& motion() {
    static Motion m;
    return m;
}

} // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void nc_web_device_motion(float x, float y, float z, int angle) {
    Motion& m = motion();
    m.seen = true;
    m.data[0] = x;
    m.data[1] = y;
    m.data[2] = z;
    m.angle = angle;
}

namespace nc {

namespace {

// The browser reads in the same axes and sense as SDL's phone sensors; the
// screen's turn picks the landscape side, so steering is right either way.
int orientationForAngle(int angle) {
    switch (((angle % 360) + 360) % 360) {
    case 90:
        return SDL_ORIENTATION_LANDSCAPE;
    case 270:
        return SDL_ORIENTATION_LANDSCAPE_FLIPPED;
    case 180:
        return SDL_ORIENTATION_PORTRAIT_FLIPPED;
    default:
        return SDL_ORIENTATION_PORTRAIT;
    }
}

class BrowserInput : public InputBackend {
public:
    // A page sent to the background (another tab, another app) pauses the race.
    explicit BrowserInput(std::unique_ptr<SdlInput> sdl) : sdl_(std::move(sdl)) {
        sdl_->setPauseWhenHidden(true);
    }

    void poll(InputState& state) override {
        sdl_->poll(state);
        const Motion& m = motion();
        if (m.seen)
            state.setAcceleration(InputSource::Device,
                                  SdlInput::accelerationFromSensor(m.data, orientationForAngle(m.angle)),
                                  true);
    }

    void vibrate(float seconds, float strength) override {
        sdl_->vibrate(seconds, strength);
        if (strength <= 0) return;
        const int ms = static_cast<int>(std::clamp(seconds, 0.0f, 5.0f) * 1000.0f);
        EM_ASM(
            {
                if (navigator.vibrate) navigator.vibrate($0);
            },
            ms);
    }

    const char* name() const override { return "browser"; }

private:
    std::unique_ptr<SdlInput> sdl_;
};

} // namespace

std::unique_ptr<InputBackend> createDeviceInput(std::string& error) {
    std::unique_ptr<SdlInput> sdl = SdlInput::create(error);
    if (!sdl) return nullptr;
    return std::make_unique<BrowserInput>(std::move(sdl));
}

} // namespace nc
