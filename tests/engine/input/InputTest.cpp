/*
 * Checks the static Input facade from the game's side, with a headless input system installed in a
 * real Engine. Events go in through Input::scripted(), runFrame delivers them, and the checks read
 * Input afterwards or look at what a component saw during its update. Each test builds its own
 * Engine and installs input before it uses the scripted side.
 */
#include "engine/input/Input.h"
#include "engine/core/Core.h"

#include <gtest/gtest.h>

using namespace nc;

namespace {

constexpr float DT = 1.0f / 60.0f;

// Records what the game would see in its update.
class Probe : public Component {
public:
    bool escapeUp = false;
    int touches = 0;
    void update() override {
        // Copied during update because a check after runFrame could not tell whether the input had
        // arrived before or after the components ran.
        escapeUp = Input::getKeyUp(Key::Escape);
        touches = Input::touchCount();
    }
};

} // namespace

// No Engine is created here, so every answer is the facade's own default, including a screen width
// of 800 for code that divides by it.
TEST(Input, IdleBeforeInstall) {
    EXPECT_FALSE(Input::getKeyUp(Key::Escape));
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_EQ(Input::getAxis("Horizontal"), 0.0f);
    EXPECT_EQ(Input::acceleration(), Vec3(0));
    EXPECT_EQ(Input::screenWidth(), 800);
    Input::vibrate(); // nothing to do, nothing breaks
}

TEST(Input, ScriptedKeysReachTheGameForOneFrame) {
    Engine engine;
    InputSystem& input = installInput(engine, true);
    EXPECT_EQ(input.device(), nullptr); // headless: no SDL
    auto* probe = GameObject::create("probe")->addComponent<Probe>();

    // One call covers two frames: the press shows in the first and the release in the second, so a
    // game that looks once per frame sees both.
    Input::scripted().tapKey(Key::Escape);
    engine.runFrame(DT);
    EXPECT_TRUE(Input::getKeyDown(Key::Escape));
    EXPECT_FALSE(probe->escapeUp);
    engine.runFrame(DT);
    EXPECT_TRUE(probe->escapeUp); // released in this frame
    engine.runFrame(DT);
    EXPECT_FALSE(probe->escapeUp); // and only in this one
    EXPECT_FALSE(Input::getKey(Key::Escape));
}

TEST(Input, ScriptedAxisMouseTouchesAndTilt) {
    Engine engine;
    installInput(engine, true);
    ScriptedInput& in = Input::scripted();
    in.setScreenSize(1600, 960);
    in.setAxis("Horizontal", -0.25f);
    in.setAcceleration({0.4f, -0.9f, 0});
    // Like a tapped key, the click presses in the next frame and releases by itself in the one
    // after; nothing below lets go of the button.
    in.click({800, 480});
    in.touchBegin(0, {100, 200});
    in.touchBegin(1, {700, 200});
    engine.runFrame(DT);
    EXPECT_EQ(Input::screenWidth(), 1600);
    EXPECT_EQ(Input::screenHeight(), 960);
    // The scripted axis is at its full value after a single frame. A key would have moved it by
    // only 0.05 in that time.
    EXPECT_FLOAT_EQ(Input::getAxis("Horizontal"), -0.25f);
    EXPECT_EQ(Input::acceleration(), Vec3(0.4f, -0.9f, 0));
    EXPECT_TRUE(Input::hasAccelerometer());
    EXPECT_TRUE(Input::getMouseButtonDown(0));
    EXPECT_EQ(Input::mousePosition(), Vec2(800, 480));
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::getTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(Input::getTouch(1).fingerId, 1);

    in.touchEnd(1);
    in.touchMove(0, {110, 200});
    engine.runFrame(DT);
    EXPECT_TRUE(Input::getMouseButtonUp(0));
    // Ending finger 1 before moving finger 0 does not reorder the list: each finger keeps its
    // index, and the ended one is still there.
    EXPECT_EQ(Input::getTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(Input::getTouch(1).phase, TouchPhase::Ended);

    in.clearAcceleration();
    in.releaseAll();
    engine.runFrame(DT);
    EXPECT_EQ(Input::acceleration(), Vec3(0));
    EXPECT_FLOAT_EQ(Input::getAxisRaw("Horizontal"), 0.0f);
    // Finger 1 ended in the frame before and has left the list, so only finger 0 remains to be
    // cancelled.
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::getTouch(0).phase, TouchPhase::Canceled);
}

TEST(Input, VirtualTouchesThroughTheFacade) {
    Engine engine;
    installInput(engine, true);
    Input::setVirtualTouchZone(VirtualTouch::Nitro, {560, 40, 240, 240});
    Input::scripted().pressKey(Key::UpArrow);
    engine.runFrame(DT);
    ASSERT_EQ(Input::touchCount(), 1);
    // A copy, so its values stay as they were in this frame while later frames run.
    Touch t = Input::getTouch(0);
    EXPECT_EQ(t.fingerId, virtualTouchFingerId(VirtualTouch::Nitro));
    EXPECT_EQ(t.phase, TouchPhase::Began);
    // The right trigger holds it too, so letting go of the key alone does not end it.
    Input::scripted().setTriggers(0, 1);
    Input::scripted().releaseKey(Key::UpArrow);
    engine.runFrame(DT);
    EXPECT_EQ(Input::getTouch(0).phase, TouchPhase::Stationary);
    Input::scripted().setTriggers(0, 0);
    // With the key already up the trigger was the last holder, so this release is the one that
    // ends the touch.
    engine.runFrame(DT);
    EXPECT_EQ(Input::getTouch(0).phase, TouchPhase::Ended);
}

TEST(Input, BadTouchIndexLogsAndReturnsACancelledTouch) {
    Engine engine;
    installInput(engine, true);
    engine.runFrame(DT);
    LogCapture log;
    // No touches exist, so index 3 is out of range. The returned touch has an id of -1 and the
    // phase Canceled, so a caller that waits for Began will not act on it.
    Touch t = Input::getTouch(3);
    EXPECT_EQ(t.fingerId, -1);
    EXPECT_EQ(t.phase, TouchPhase::Canceled);
    EXPECT_TRUE(log.contains("getTouch(3)"));
}

TEST(Input, VibrateReachesTheBackends) {
    Engine engine;
    installInput(engine, true);
    Input::vibrate();
    Input::vibrate(0.1f, 0.2f);
    // Both overloads count, and they do so at once, without a frame being run.
    EXPECT_EQ(Input::scripted().vibrateCount(), 2);
}

TEST(Input, GameSeesInputBeforeItsUpdate) {
    Engine engine;
    installInput(engine, true);
    auto* probe = GameObject::create("probe")->addComponent<Probe>();
    Input::scripted().tap(0, {10, 10});
    engine.runFrame(DT);
    EXPECT_EQ(probe->touches, 1);
    engine.runFrame(DT); // the lift
    // The lifted finger still counts in its last frame, so a touch count of 1 does not mean that a
    // finger is down.
    EXPECT_EQ(probe->touches, 1);
    EXPECT_EQ(Input::getTouch(0).phase, TouchPhase::Ended);
    engine.runFrame(DT);
    EXPECT_EQ(probe->touches, 0);
}
