/*
 * Feeds an InputState by hand, one simulated frame at a time, and checks what it then reports for
 * keys, mouse buttons, axes, touches and acceleration. Each event names the source it came from
 * where the call takes one, so the tests can check how sources add up, outrank one another or let
 * go. Event calls mostly sit between beginFrame and endFrame, and the checks read the result after
 * endFrame. State carries over from frame to frame within a test, so the order of the frames is
 * part of what is tested.
 */
#include "engine/input/InputState.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <functional>

using namespace nc;

namespace {

constexpr float DT = 1.0f / 60.0f;
constexpr InputSource DEV = InputSource::Device;
constexpr InputSource PAD = InputSource::Gamepad;
constexpr InputSource SCRIPT = InputSource::Script;

// The feed callback runs between beginFrame and endFrame because down and up edges belong to a
// single frame, and endFrame gets dt because the axes move by elapsed time. An empty std::function
// tests false, so frame(s) is a frame without new events, in which held keys stay held.
void frame(InputState& s, const std::function<void()>& feed = {}, float dt = DT) {
    s.beginFrame();
    if (feed) feed();
    s.endFrame(dt);
}

// The result points into the list that touches() hands out, so look it up again after each frame
// instead of keeping it. A null result means that no touch has this id, not even one that ended in
// this frame.
const Touch* findTouch(const InputState& s, int fingerId) {
    for (const Touch& t : s.touches())
        if (t.fingerId == fingerId) return &t;
    return nullptr;
}

} // namespace

TEST(InputState, KeyUpAndDownLastOneFrame) {
    InputState s;
    frame(s, [&] { s.setKey(DEV, Key::Escape, true); });
    EXPECT_TRUE(s.keyDown(Key::Escape));
    EXPECT_TRUE(s.key(Key::Escape));
    EXPECT_FALSE(s.keyUp(Key::Escape));
    EXPECT_TRUE(s.anyKeyDown());
    // Nothing is fed here, which shows that beginning a new frame clears the down edge while the
    // held state survives.
    frame(s);
    EXPECT_FALSE(s.keyDown(Key::Escape));
    EXPECT_TRUE(s.key(Key::Escape));
    frame(s, [&] { s.setKey(DEV, Key::Escape, false); });
    EXPECT_TRUE(s.keyUp(Key::Escape));
    EXPECT_FALSE(s.key(Key::Escape));
    frame(s);
    EXPECT_FALSE(s.keyUp(Key::Escape));
    // Pressed and released between two frames: both edges are seen.
    frame(s, [&] {
        // After this pair the key is up again, exactly as before the frame. Comparing the held
        // state at two frame ends would miss the tap, so the edges have to be recorded as the
        // events arrive.
        s.setKey(DEV, Key::Space, true);
        s.setKey(DEV, Key::Space, false);
    });
    EXPECT_TRUE(s.keyDown(Key::Space));
    EXPECT_TRUE(s.keyUp(Key::Space));
    EXPECT_FALSE(s.key(Key::Space));
}

TEST(InputState, AKeyIsHeldWhileAnySourceHoldsIt) {
    InputState s;
    frame(s, [&] {
        s.setKey(DEV, Key::Escape, true);
        s.setKey(PAD, Key::Escape, true);
    });
    // The gamepad still holds Escape, so the device letting go changes nothing: the up edge
    // belongs to the last holder's release.
    frame(s, [&] { s.setKey(DEV, Key::Escape, false); });
    EXPECT_TRUE(s.key(Key::Escape));
    EXPECT_FALSE(s.keyUp(Key::Escape));
    frame(s, [&] { s.setKey(PAD, Key::Escape, false); });
    EXPECT_TRUE(s.keyUp(Key::Escape));
    // Bad input is ignored, not a crash.
    frame(s, [&] {
        // Both values are beyond the valid range. The queries below repeat the button index and
        // add a negative key, so reading is covered at both ends too.
        s.setKey(DEV, static_cast<Key>(9999), true);
        s.setMouseButton(DEV, 42, true);
    });
    EXPECT_FALSE(s.mouseButton(42));
    EXPECT_FALSE(s.key(static_cast<Key>(-3)));
}

TEST(InputState, MouseButtonsDownAndUpThisFrame) {
    InputState s;
    frame(s, [&] {
        s.setMousePosition({100, 50});
        s.setMouseButton(DEV, 0, true);
    });
    EXPECT_TRUE(s.mouseButtonDown(0));
    EXPECT_FALSE(s.mouseButtonDown(1));
    EXPECT_EQ(s.mousePosition(), Vec2(100, 50));
    frame(s, [&] { s.setMouseButton(DEV, 0, false); });
    EXPECT_FALSE(s.mouseButtonDown(0));
    EXPECT_TRUE(s.mouseButtonUp(0));
}

TEST(InputState, HorizontalAxisSmoothsTowardTheKeys) {
    InputState s;
    // Table of (keys held for this step, seconds, expected axis afterwards).
    struct Step {
        Key key; // Key::Unknown = none
        float seconds;
        float expected;
    } steps[] = {
        {Key::RightArrow, 0.1f, 0.3f},                             // 3 units per second
        {Key::RightArrow, 0.2f, 0.9f}, {Key::D, 0.2f, 1.0f},       // capped at 1; D acts as Right
        {Key::Unknown, 0.1f, 0.7f},                                // falls back at 3 units per second
        {Key::LeftArrow, 0.1f, -0.3f},                             // reversing snaps through 0 first
        {Key::A, 0.5f, -1.0f},         {Key::Unknown, 0.5f, 0.0f}, // settles at 0, no overshoot
    };
    // One InputState runs through the whole table, so each expected value starts from the one
    // before. For example 0.3 + 0.2 * 3 gives 0.9, the next 0.6 is cut off at 1, and 0.1 s without
    // keys takes it down to 0.7. The left arrow then starts from 0, not from 0.7, and reaches
    // -0.3.
    for (const Step& st : steps) {
        // Each step is split into six equal frames, so the table also checks that only the total
        // time counts: six frames of 1/60 s move the axis by 0.3.
        for (int i = 0; i < 6; ++i)
            frame(
                s,
                [&] {
                    // All four keys are set in every frame, so moving to the next step releases
                    // the old key and presses the new one within the same frame. Key::Unknown
                    // matches none of them and so releases all four.
                    for (Key k : {Key::RightArrow, Key::D, Key::LeftArrow, Key::A})
                        s.setKey(DEV, k, k == st.key);
                },
                st.seconds / 6);
        EXPECT_NEAR(s.axis("Horizontal"), st.expected, 1e-4) << keyName(st.key) << " " << st.seconds;
        // The raw axis is where the smoothed one is heading: it is at -1, 0 or 1 straight away,
        // without a ramp.
        float raw =
            st.key == Key::Unknown ? 0.0f : (st.key == Key::LeftArrow || st.key == Key::A ? -1.0f : 1.0f);
        EXPECT_FLOAT_EQ(s.axisRaw("Horizontal"), raw);
    }
}

TEST(InputState, BothDirectionsHeldCancel) {
    InputState s;
    // Thirty frames are half a second, enough for one key to reach 1 at 3 units per second. A
    // result of 0 therefore means that the two keys cancel, not that the axis had no time to move.
    for (int i = 0; i < 30; ++i)
        frame(s, [&] {
            s.setKey(DEV, Key::LeftArrow, true);
            s.setKey(DEV, Key::D, true);
        });
    EXPECT_FLOAT_EQ(s.axis("Horizontal"), 0.0f);
}

TEST(InputState, StickAndScriptStandBesideTheKeys) {
    struct Case {
        float keysTarget; // -1, 0, 1 held long enough to settle
        float stick;
        float script;
        float expected;
    } cases[] = {
        {0, 0.6f, 0, 0.5f},                           // dead zone 0.2 rescaled: (0.6-0.2)/0.8
        {0, 0.15f, 0, 0.0f},                          // inside the dead zone
        {0, -1.0f, 0, -1.0f},    {1, -0.6f, 0, 1.0f}, // keys stronger
        {0, 0.6f, -0.8f, -0.8f},                      // script stronger
        {0, 0, 0.3f, 0.3f},
    };
    // A fresh state for each case keeps a smoothed value from leaking into the next one. The
    // contribution furthest from 0 wins and they are not added: with key 1 and stick -0.6, which
    // rescales to -0.5, the axis is 1.
    for (const Case& c : cases) {
        InputState s;
        // One second is three times what the keys need to settle at 1, so only final values are
        // compared.
        for (int i = 0; i < 60; ++i)
            frame(s, [&] {
                s.setKey(DEV, Key::RightArrow, c.keysTarget > 0);
                s.setStick(PAD, {c.stick, 0});
                // The script value passes through without a dead zone: 0.3 stays 0.3, where a
                // stick at 0.3 would be rescaled.
                s.setScriptAxis("Horizontal", c.script);
            });
        EXPECT_NEAR(s.axis("Horizontal"), c.expected, 1e-5) << c.stick << " " << c.script;
    }
}

TEST(InputState, VerticalAxisAndUnknownAxisNames) {
    InputState s;
    for (int i = 0; i < 60; ++i)
        frame(s, [&] { s.setKey(DEV, Key::W, true); });
    EXPECT_FLOAT_EQ(s.axis("Vertical"), 1.0f);
    LogCapture log;
    // Three queries through two methods share a single message, so the name is remembered across
    // both axis and axisRaw. Both still answer 0.
    EXPECT_EQ(s.axis("Jump"), 0.0f);
    EXPECT_EQ(s.axisRaw("Jump"), 0.0f);
    EXPECT_EQ(s.axis("Jump"), 0.0f);
    EXPECT_EQ(log.count("no axis named \"Jump\""), 1); // said once, not every frame
}

TEST(InputState, AxesMoveWithRealTimeNotBeyondIt) {
    InputState s;
    // With no time passed the held key must not move the axis at all.
    frame(
        s, [&] { s.setKey(DEV, Key::RightArrow, true); }, 0.0f);
    EXPECT_FLOAT_EQ(s.axis("Horizontal"), 0.0f);
    // The right arrow is still held from the frame before, so the axis has somewhere to go when
    // the NaN arrives. Had the NaN been added, it would have stayed in the axis in later frames as
    // well.
    frame(s, {}, NAN); // a broken clock does not poison the axis
    EXPECT_TRUE(std::isfinite(s.axis("Horizontal")));
}

TEST(InputState, VirtualBrakeAndNitroTouchesInTheirZones) {
    InputState s;
    s.setScreenSize(800, 480);
    s.setVirtualTouchZone(VirtualTouch::Brake, {0, 40, 300, 240});
    // The zone spans x from 560 to 860 on a screen 800 wide. The screen size has to be known for
    // the touch to be placed on the visible part.
    s.setVirtualTouchZone(VirtualTouch::Nitro, {560, 40, 300, 240}); // reaches past the right edge
    const int brake = virtualTouchFingerId(VirtualTouch::Brake),
              nitro = virtualTouchFingerId(VirtualTouch::Nitro);

    frame(s, [&] { s.setKey(DEV, Key::DownArrow, true); });
    ASSERT_EQ(s.touches().size(), 1u);
    const Touch* b = findTouch(s, brake);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->phase, TouchPhase::Began);
    EXPECT_TRUE(s.virtualTouchZone(VirtualTouch::Brake).contains(b->position));
    // This is the centre of the zone: 0 + 300 / 2 and 40 + 240 / 2.
    EXPECT_EQ(b->position, Vec2(150, 160));

    frame(s, [&] { s.setKey(DEV, Key::W, true); });
    ASSERT_EQ(s.touches().size(), 2u);
    // The down arrow was never released, so the brake finger rests while nitro begins. The two
    // zones have separate finger ids and phases.
    EXPECT_EQ(findTouch(s, brake)->phase, TouchPhase::Stationary);
    const Touch* n = findTouch(s, nitro);
    ASSERT_TRUE(n);
    EXPECT_EQ(n->phase, TouchPhase::Began);
    // Clipped at 800 the zone is 240 wide, so the centre is 560 + 120 = 680. The unclipped centre
    // would be 710.
    EXPECT_EQ(n->position, Vec2(680, 160)); // centre of the on-screen part
    EXPECT_TRUE(s.virtualTouchZone(VirtualTouch::Nitro).contains(n->position));

    frame(s, [&] { s.setKey(DEV, Key::W, false); });
    // A finished touch stays in the list for the frame in which it ends, still placed inside its
    // zone, so that the game can see the lift.
    EXPECT_EQ(findTouch(s, nitro)->phase, TouchPhase::Ended);
    EXPECT_TRUE(s.virtualTouchZone(VirtualTouch::Nitro).contains(findTouch(s, nitro)->position));
    EXPECT_EQ(findTouch(s, brake)->phase, TouchPhase::Stationary);

    // S also brakes: still the one brake touch while either key is held.
    frame(s, [&] { s.setKey(DEV, Key::S, true); });
    frame(s, [&] { s.setKey(DEV, Key::DownArrow, false); });
    // The ended nitro touch is gone by now, which leaves the brake alone.
    ASSERT_EQ(s.touches().size(), 1u);
    EXPECT_EQ(findTouch(s, brake)->phase, TouchPhase::Stationary);
    frame(s, [&] { s.setKey(DEV, Key::S, false); });
    EXPECT_EQ(findTouch(s, brake)->phase, TouchPhase::Ended);
    frame(s);
    EXPECT_TRUE(s.touches().empty());
}

TEST(InputState, ZonesFromTopDownLayouts) {
    // The lower-left quarter of a 800 x 480 screen, given from the top.
    ScreenRect r = ScreenRect::fromTopLeft(0, 240, 400, 240, 480);
    // The bottom edge counts from the bottom of the screen: 480 - 240 - 240 = 0. The rectangle
    // covers y from 0 to 240, so 300 lies above it.
    EXPECT_FLOAT_EQ(r.y, 0.0f);
    EXPECT_TRUE(r.contains({10, 10}));
    EXPECT_FALSE(r.contains({10, 300}));
    EXPECT_TRUE(ScreenRect{}.empty());
}

TEST(InputState, VirtualTouchFromTriggersAndShortTaps) {
    InputState s;
    s.setVirtualTouchZone(VirtualTouch::Brake, {0, 0, 100, 100});
    const int brake = virtualTouchFingerId(VirtualTouch::Brake);
    // Trigger with hysteresis: pressed above 0.5, released below 0.3.
    struct Step {
        float trigger;
        bool touching;
    } steps[] = {{0.4f, false}, {0.6f, true}, {0.4f, true}, {0.2f, false}, {0.9f, true}, {0.0f, false}};
    // The steps depend on their order. The first 0.4 does not touch because it has not passed 0.5,
    // while the second one does because it comes after 0.6 and has not dropped below 0.3.
    for (const Step& st : steps) {
        frame(s, [&] { s.setTriggers(PAD, st.trigger, 0); });
        const Touch* t = findTouch(s, brake);
        // In the frame of the release the touch is still listed as Ended, so finding it is not
        // enough to call it touching.
        bool touching = t && t->phase != TouchPhase::Ended;
        EXPECT_EQ(touching, st.touching) << st.trigger;
    }
    // Lets the touch that ended in the last step drop out, so that the tap below starts from an
    // empty list.
    frame(s);
    // A key tapped between two frames still makes a touch that begins and ends.
    frame(s, [&] {
        s.setKey(DEV, Key::S, true);
        s.setKey(DEV, Key::S, false);
    });
    ASSERT_TRUE(findTouch(s, brake));
    // A touch has only one phase per frame, so the end of the tap has to wait for the next frame
    // even though the key is already up.
    EXPECT_EQ(findTouch(s, brake)->phase, TouchPhase::Began);
    frame(s);
    ASSERT_TRUE(findTouch(s, brake));
    EXPECT_EQ(findTouch(s, brake)->phase, TouchPhase::Ended);
}

TEST(InputState, NoZoneNoVirtualTouch) {
    InputState s;
    frame(s, [&] { s.setKey(DEV, Key::DownArrow, true); });
    EXPECT_TRUE(s.touches().empty());
    // Clearing the zone while held ends the touch.
    s.setVirtualTouchZone(VirtualTouch::Brake, {0, 0, 100, 100});
    // No key event is needed: the arrow is still held from the first frame, so the touch begins as
    // soon as there is a zone for it.
    frame(s);
    ASSERT_EQ(s.touches().size(), 1u);
    // An empty rectangle switches the zone off. The touch still gets its Ended frame instead of
    // vanishing.
    s.setVirtualTouchZone(VirtualTouch::Brake, {});
    frame(s);
    ASSERT_EQ(s.touches().size(), 1u);
    EXPECT_EQ(s.touches()[0].phase, TouchPhase::Ended);
}

TEST(InputState, RealAndVirtualFingersTogether) {
    InputState s;
    s.setVirtualTouchZone(VirtualTouch::Brake, {0, 0, 300, 240});
    frame(s, [&] {
        s.touchDown(DEV, 77, {700, 100});
        s.setKey(DEV, Key::DownArrow, true);
    });
    ASSERT_EQ(s.touches().size(), 2u);
    // The source's own id 77 is not passed on; the game sees small ids counted from 0. Real
    // fingers come before virtual ones in the list.
    EXPECT_EQ(s.touches()[0].fingerId, 0);
    EXPECT_EQ(s.touches()[1].fingerId, VIRTUAL_TOUCH_FINGER_ID);
    frame(s, [&] { s.touchUp(DEV, 77, {700, 100}); });
    EXPECT_EQ(s.touches()[0].phase, TouchPhase::Ended);
    EXPECT_EQ(s.touches()[1].phase, TouchPhase::Stationary);
}

TEST(InputState, AccelerationPrefersScriptThenDeviceThenGamepad) {
    InputState s;
    EXPECT_FALSE(s.hasAccelerometer());
    EXPECT_EQ(s.acceleration(), Vec3(0));
    s.setAcceleration(PAD, {0.1f, 0, 0}, true);
    // Acceleration can be read as soon as it is set, with no frame run in between.
    EXPECT_EQ(s.acceleration(), Vec3(0.1f, 0, 0));
    s.setAcceleration(DEV, {0.2f, 0, 0}, true);
    EXPECT_EQ(s.acceleration(), Vec3(0.2f, 0, 0));
    s.setAcceleration(SCRIPT, {0.3f, 0, 0}, true);
    EXPECT_EQ(s.acceleration(), Vec3(0.3f, 0, 0));
    s.setAcceleration(SCRIPT, {NAN, 0, 0}, true); // a broken reading counts as none
    // Script falls out of the ranking, so the answer is the device's 0.2 again, not zero and not
    // NaN.
    EXPECT_EQ(s.acceleration(), Vec3(0.2f, 0, 0));
    EXPECT_TRUE(s.hasAccelerometer());
}

TEST(InputState, ReleaseAllLetsGoOfASource) {
    InputState s;
    frame(s, [&] {
        s.setKey(DEV, Key::A, true);
        s.setMouseButton(DEV, 0, true);
        s.touchDown(DEV, 1, {5, 5});
        s.setKey(SCRIPT, Key::B, true);
    });
    // Letting go leaves the same up edges as real releases, but the touch is Canceled instead of
    // Ended, so the game need not take it for a tap. The key held by the script is not affected.
    frame(s, [&] { s.releaseAll(DEV); });
    EXPECT_TRUE(s.keyUp(Key::A));
    EXPECT_TRUE(s.mouseButtonUp(0));
    ASSERT_EQ(s.touches().size(), 1u);
    EXPECT_EQ(s.touches()[0].phase, TouchPhase::Canceled);
    EXPECT_TRUE(s.key(Key::B));
}

TEST(InputState, KeyNamesRoundTrip) {
    for (int i = 1; i < KEY_COUNT; ++i) {
        Key k = static_cast<Key>(i);
        // Two keys with the same name would fail here, since keyFromName can return only one of
        // them.
        EXPECT_EQ(keyFromName(keyName(k)), k) << keyName(k);
    }
    EXPECT_EQ(keyFromName("escape"), Key::Escape);
    EXPECT_EQ(keyFromName("nonsense"), Key::Unknown);
    // A value outside the enum gets a fixed name instead of being used as an index.
    EXPECT_EQ(keyName(static_cast<Key>(-1)), "Unknown");
}
