/*
 * Turns raw reports from several sources into the input the game reads for a frame. Setters store
 * what each source says, mostly in a slot per source, and drop or clamp bad numbers. endFrame then
 * merges the slots: the strongest stick and triggers win, keys and sticks become the two axes, and
 * the brake and nitro inputs become touches in the tracker. It must run after the setters, as the
 * axes and virtual touches are computed nowhere else.
 */
#include "engine/input/InputState.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>

namespace nc {

namespace {

// One past the real sources, so the small ids of the virtual touches are filed apart from finger
// ids reported by a real source.
constexpr int VIRTUAL_SOURCE = static_cast<int>(InputSource::Count);

int idx(InputSource s) {
    return static_cast<int>(s);
}

// Returns the target itself once it is within maxDelta, so a value neither overshoots nor jitters
// around it.
float moveTowards(float current, float target, float maxDelta) {
    if (std::abs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

// Compares by size and keeps the sign: 0.3 and -0.7 give -0.7. On a tie the first argument wins.
float strongest(float a, float b) {
    return std::abs(b) > std::abs(a) ? b : a;
}

// Rescales what lies beyond the dead zone so that the output starts at 0 instead of jumping to
// 0.2: a stick at 0.6 gives (0.6 - 0.2) / 0.8 = 0.5, and -0.6 gives -0.5.
float deadZone(float v) {
    float m = std::abs(v);
    if (m < InputState::STICK_DEAD_ZONE) return 0;
    return std::copysign(
        std::min((m - InputState::STICK_DEAD_ZONE) / (1 - InputState::STICK_DEAD_ZONE), 1.0f), v);
}

bool finite(Vec2 v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}

} // namespace

InputState::InputState() {
    scriptAxes_.reserve(4);
}

void InputState::beginFrame() {
    // Only the pressed and released flags are cleared here; held keys and buttons last until their
    // source reports a release.
    keys_.beginFrame();
    mouse_.beginFrame();
    pad_.beginFrame();
    mouseScroll_ = Vec2(0, 0);
    tracker_.beginFrame();
}

void InputState::endFrame(float realDt) {
    // A negative or non-finite frame time counts as 0, which leaves the smoothed axes where they
    // are instead of spoiling them for later frames.
    const float dt = std::isfinite(realDt) ? std::max(realDt, 0.0f) : 0.0f;

    stick_ = Vec2(0, 0);
    triggers_ = {0, 0};
    for (int s = 0; s < idx(InputSource::Count); ++s) {
        stick_.x = strongest(stick_.x, sticks_[s].x);
        stick_.y = strongest(stick_.y, sticks_[s].y);
        triggers_[0] = std::max(triggers_[0], sourceTriggers_[s][0]);
        triggers_[1] = std::max(triggers_[1], sourceTriggers_[s][1]);
    }

    // Opposite keys held together cancel to 0, and the axis then falls back as if neither were
    // held.
    float h = (key(Key::RightArrow) || key(Key::D) ? 1.0f : 0.0f) -
              (key(Key::LeftArrow) || key(Key::A) ? 1.0f : 0.0f);
    float v =
        (key(Key::UpArrow) || key(Key::W) ? 1.0f : 0.0f) - (key(Key::DownArrow) || key(Key::S) ? 1.0f : 0.0f);
    updateAxis(horizontal_, h, deadZone(stick_.x), scriptAxis("Horizontal"), dt);
    updateAxis(vertical_, v, deadZone(stick_.y), scriptAxis("Vertical"), dt);

    // keyDown is passed beside the held state because a key pressed and released within one poll
    // is no longer held here, yet must still produce a touch.
    updateVirtualTouch(VirtualTouch::Brake, key(Key::DownArrow) || key(Key::S),
                       keyDown(Key::DownArrow) || keyDown(Key::S), triggers_[0]);
    updateVirtualTouch(VirtualTouch::Nitro, key(Key::UpArrow) || key(Key::W),
                       keyDown(Key::UpArrow) || keyDown(Key::W), triggers_[1]);
    // Comes after the virtual touches so that their changes belong to this frame's touch list.
    tracker_.finishFrame();
}

void InputState::updateAxis(Axis& axis, float keyTarget, float stick, float script, float dt) {
    // With dt 0.1 a step is 0.3: an axis at -0.6 with the right key pressed is first set to 0 and
    // ends the frame at 0.3.
    if (keyTarget != 0) {
        // Reversing snaps through zero, so a quick left-right does not lag.
        if (axis.smoothed != 0 && (axis.smoothed > 0) != (keyTarget > 0)) axis.smoothed = 0;
        axis.smoothed = moveTowards(axis.smoothed, keyTarget, AXIS_SENSITIVITY * dt);
    } else {
        axis.smoothed = moveTowards(axis.smoothed, 0, AXIS_GRAVITY * dt);
    }
    // Stick and script values skip the smoothing, so they act at once and do not disturb the
    // keyboard's ramp.
    axis.value = strongest(strongest(axis.smoothed, stick), script);
    axis.raw = strongest(strongest(keyTarget, stick), script);
}

void InputState::updateVirtualTouch(VirtualTouch which, bool keyHeld, bool keyPressed, float trigger) {
    VirtualState& vs = virtual_[static_cast<int>(which)];
    // The gap between the two thresholds stops flicker: a trigger resting at 0.4 stays pressed if
    // it was pressed, and released if it was not.
    if (vs.triggerHeld ? trigger < TRIGGER_RELEASE : trigger > TRIGGER_PRESS)
        vs.triggerHeld = !vs.triggerHeld;
    const bool held = keyHeld || vs.triggerHeld;
    const auto id = static_cast<std::int64_t>(which);
    // With an empty zone nothing becomes active, so a key still held when a zone is set later
    // starts its touch then.
    if (!vs.active && (held || keyPressed)) {
        if (vs.zone.empty()) {
            if (!vs.warnedNoZone) {
                vs.warnedNoZone = true;
                Log::debug(std::string("Input: ") + (which == VirtualTouch::Brake ? "brake" : "nitro") +
                           " key pressed but no touch zone is set for it");
            }
            return;
        }
        // The centre of the part of the zone that is on screen.
        float x0 = std::max(vs.zone.x, 0.0f), x1 = std::min(vs.zone.x + vs.zone.width, float(screenWidth_));
        float y0 = std::max(vs.zone.y, 0.0f), y1 = std::min(vs.zone.y + vs.zone.height, float(screenHeight_));
        // A zone from x = -100 with width 200 is visible from 0 to 100, so the touch lands at x =
        // 50. A zone wholly off screen uses its own centre.
        Vec2 at = x1 > x0 && y1 > y0 ? Vec2((x0 + x1) / 2, (y0 + y1) / 2)
                                     : Vec2(vs.zone.x + vs.zone.width / 2, vs.zone.y + vs.zone.height / 2);
        tracker_.down(VIRTUAL_SOURCE, id, at, virtualTouchFingerId(which));
        vs.active = true;
    }
    // A tap shorter than a frame still begins (above) and ends (here).
    if (vs.active && !held) {
        tracker_.up(VIRTUAL_SOURCE, id);
        vs.active = false;
    }
}

void InputState::setKey(InputSource source, Key k, bool held) {
    // Unknown is index 0, a valid slot, so without this test unmapped keys would count in
    // anyKeyDown.
    if (k == Key::Unknown) return;
    keys_.set(source, static_cast<int>(k), held);
}

void InputState::setMouseButton(InputSource source, int button, bool held) {
    mouse_.set(source, button, held);
}

void InputState::setGamepadButton(InputSource source, GamepadButton button, bool held) {
    pad_.set(source, static_cast<int>(button), held);
}

void InputState::setStick(InputSource source, Vec2 stick) {
    // A non-finite reading is ignored and the source's last good value stays.
    if (!finite(stick)) return;
    sticks_[idx(source)] = glm::clamp(stick, Vec2(-1), Vec2(1));
}

void InputState::setTriggers(InputSource source, float left, float right) {
    if (!std::isfinite(left) || !std::isfinite(right)) return;
    sourceTriggers_[idx(source)] = {std::clamp(left, 0.0f, 1.0f), std::clamp(right, 0.0f, 1.0f)};
}

void InputState::setScriptAxis(std::string_view name, float value) {
    if (!std::isfinite(value)) return;
    value = std::clamp(value, -1.0f, 1.0f);
    // An existing name is overwritten, so each has one entry, which lasts until clearScriptAxes.
    for (auto& [n, v] : scriptAxes_) {
        if (n == name) {
            v = value;
            return;
        }
    }
    scriptAxes_.emplace_back(std::string(name), value);
}

float InputState::scriptAxis(std::string_view name) const {
    for (const auto& [n, v] : scriptAxes_)
        if (n == name) return v;
    return 0;
}

void InputState::setAcceleration(InputSource source, Vec3 acceleration, bool available) {
    // A non-finite reading marks the source as having no sensor, so acceleration() moves on to the
    // next one.
    bool ok = std::isfinite(acceleration.x) && std::isfinite(acceleration.y) && std::isfinite(acceleration.z);
    accel_[idx(source)] = available && ok ? acceleration : Vec3(0);
    accelAvailable_[idx(source)] = available && ok;
}

Vec3 InputState::acceleration() const {
    // Code wins (the autopilot steers by tilt), then the device, then a gamepad.
    for (InputSource s : {InputSource::Script, InputSource::Device, InputSource::Gamepad})
        if (accelAvailable_[idx(s)]) return accel_[idx(s)];
    return Vec3(0);
}

bool InputState::hasAccelerometer() const {
    return accelAvailable_[0] || accelAvailable_[1] || accelAvailable_[2];
}

void InputState::touchDown(InputSource source, std::int64_t id, Vec2 position) {
    if (finite(position)) tracker_.down(idx(source), id, position);
}

void InputState::touchMove(InputSource source, std::int64_t id, Vec2 position) {
    if (finite(position)) tracker_.move(idx(source), id, position);
}

void InputState::touchUp(InputSource source, std::int64_t id, Vec2 position) {
    // A lift must end the touch even when its position is unusable, so that case ends it without
    // one.
    if (finite(position))
        tracker_.up(idx(source), id, position);
    else
        tracker_.up(idx(source), id);
}

void InputState::cancelTouches(InputSource source) {
    tracker_.cancelAll(idx(source));
}

void InputState::setScreenSize(int width, int height) {
    if (width <= 0 || height <= 0) return;
    screenWidth_ = width;
    screenHeight_ = height;
}

void InputState::releaseAll(InputSource source) {
    // Goes through ButtonSet::set, so a key that another source also holds stays held and reports
    // no release.
    keys_.releaseAll(source);
    mouse_.releaseAll(source);
    pad_.releaseAll(source);
    sticks_[idx(source)] = Vec2(0);
    sourceTriggers_[idx(source)] = {0, 0};
    tracker_.cancelAll(idx(source));
}

const InputState::Axis* InputState::findAxis(std::string_view name) const {
    if (name == "Horizontal") return &horizontal_;
    if (name == "Vertical") return &vertical_;
    // Each unknown name is remembered after its first warning, as queries may repeat every frame.
    if (std::find(warnedAxes_.begin(), warnedAxes_.end(), name) == warnedAxes_.end()) {
        warnedAxes_.emplace_back(name);
        Log::warning("Input: no axis named \"" + std::string(name) +
                     "\" (there are \"Horizontal\" and \"Vertical\")");
    }
    return nullptr;
}

float InputState::axis(std::string_view name) const {
    const Axis* a = findAxis(name);
    return a ? a->value : 0.0f;
}

float InputState::axisRaw(std::string_view name) const {
    const Axis* a = findAxis(name);
    return a ? a->raw : 0.0f;
}

void InputState::setVirtualTouchZone(VirtualTouch touch, const ScreenRect& zone) {
    int i = static_cast<int>(touch);
    if (i < 0 || i >= VIRTUAL_TOUCH_COUNT) return;
    // A touch already down keeps its position; a moved zone counts from the next press. An empty
    // zone ends the touch now.
    virtual_[i].zone = zone;
    if (zone.empty() && virtual_[i].active) {
        tracker_.up(VIRTUAL_SOURCE, i);
        virtual_[i].active = false;
    }
}

ScreenRect InputState::virtualTouchZone(VirtualTouch touch) const {
    int i = static_cast<int>(touch);
    return i >= 0 && i < VIRTUAL_TOUCH_COUNT ? virtual_[i].zone : ScreenRect{};
}

} // namespace nc
