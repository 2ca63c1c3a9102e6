/*
 * Runs two clickable HUD widgets through engine frames and checks what they call and which image
 * they draw. A drawer component runs a replaceable function in its GUI callback, so a test makes a
 * widget as a local variable, gives the drawer a lambda that draws it, scripts a tap and steps
 * frames. The lambdas refer to those locals, so no frame may run after a widget is gone until a
 * new function is set. Results come from the widget, from local counters and from recorded draw
 * calls.
 */
#include "engine/core/Core.h"
#include "engine/gui/Gui.h"
#include "engine/input/Input.h"
#include "engine/render/Texture.h"
#include "hud/ImageButton.h"
#include "hud/ToggleButton.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace nc;

namespace {

class Drawer : public Component {
public:
    // Empty until a test sets it; the check in onGUI lets frames run before that.
    std::function<void()> pass;
    void onGUI() override {
        if (pass) pass();
    }
};

// Widgets drawn in every GUI pass on an 800 × 480 screen with the identity
// matrix: GUI (x, y) is screen (x, 480 - y).
struct WidgetTest : ::testing::Test {
    Engine engine;
    Drawer* drawer = nullptr;
    std::shared_ptr<Texture> up = std::make_shared<Texture>(40, 40);
    std::shared_ptr<Texture> down = std::make_shared<Texture>(40, 40);
    // Spans 100 to 140 on both axes, so the tap at GUI (120, 120), screen (120, 360), lands in its
    // centre.
    const Rect2D bound{100, 100, 40, 40};

    void SetUp() override {
        installInput(engine, true);
        drawer = GameObject::create("drawer")->addComponent<Drawer>();
    }
    void frame(float dt = 1.0f / 60.0f) { engine.runFrame(dt); }
    // A tap on the widget: down in the next frame, up in the one after.
    void tap() { Input::scripted().tap(0, Vec2(120, 480 - 120)); }
};

} // namespace

TEST_F(WidgetTest, ImageButtonFiresOnceAfterItsDelayWhateverTheFrameRate) {
    int reference = -1;
    for (float dt : {1.0f / 240.0f, 1.0f / 60.0f, 1.0f / 20.0f}) {
        ImageButton button(up, down, bound);
        int fired = 0, draws = 0, pressedAt = -1, firedAt = -1;
        button.onClick = [&] {
            ++fired;
            firedAt = draws;
        };
        drawer->pass = [&] {
            ++draws;
            // The draw itself turns isClicked on, so the flag is compared before and after to
            // catch the exact draw of the press.
            bool wasPending = button.isClicked;
            button.draw();
            if (!wasPending && button.isClicked) pressedAt = draws;
        };
        tap();
        // Forty frames at 1/240 s last about 0.17 s, so a 0.3 s delay measured in frame time would
        // not run out at that rate.
        for (int i = 0; i < 40; ++i)
            frame(dt);
        ASSERT_GT(pressedAt, 0) << dt;
        EXPECT_EQ(fired, 1) << dt;
        EXPECT_FALSE(button.isClicked);
        int delay = firedAt - pressedAt;
        // More than 0.3 s of 0.02 s steps: the 15th or 16th draw, by float rounding.
        EXPECT_GE(delay, 15);
        EXPECT_LE(delay, 16);
        if (reference < 0) reference = delay;
        EXPECT_EQ(delay, reference) << "counted in draws, not in frame time";
    }
}

TEST_F(WidgetTest, ImageButtonIgnoresASecondPressWhilePendingAndShowsItsPressedImage) {
    struct Case {
        bool hasDown;
    };
    for (Case c : {Case{true}, Case{false}}) {
        ImageButton button(up, c.hasDown ? down : nullptr, bound);
        int fired = 0;
        button.onClick = [&] { ++fired; };
        gui::Recording rec;
        drawer->pass = [&] { button.draw(); };
        tap();
        frame();
        frame();
        ASSERT_TRUE(button.isClicked);
        // Drops the frames of the first tap, so the count below covers just the five pending
        // draws.
        rec.clear();
        tap(); // lands while the action is pending
        for (int i = 0; i < 5; ++i)
            frame();
        EXPECT_TRUE(button.isClicked);
        EXPECT_EQ(fired, 0);
        const Texture* shown = c.hasDown ? down.get() : up.get();
        EXPECT_EQ(rec.withTexture(shown).size(), 5u)
            << "pending: the pressed image, or the normal one without";
        // With the five frames above this is well past the delay. A total still at one shows that
        // the second press was dropped, not queued.
        for (int i = 0; i < 30; ++i)
            frame();
        EXPECT_EQ(fired, 1);
        EXPECT_FALSE(button.isClicked);
    }
}

TEST_F(WidgetTest, ImageButtonDefaultActionWritesToTheLog) {
    ImageButton button(up, bound);
    LogCapture log;
    drawer->pass = [&] { button.draw(); };
    tap();
    for (int i = 0; i < 30; ++i)
        frame();
    EXPECT_EQ(log.count("On Click"), 1);
}

TEST_F(WidgetTest, ToggleButtonSwitchesAtOnceAndSetCheckedRunsNothing) {
    struct Step {
        const char* what;
        bool press; // else setChecked(checkedTo)
        bool checkedTo;
        bool isOn;
        int ons, offs;
        bool hasOff;
        const char* image; // "on" or "off"
    };
    // The counts are running totals, because one toggle goes through the steps in order. The step
    // without an off image has to stay last, since the image is never put back.
    const Step steps[] = {
        {"starts off", false, false, false, 0, 0, true, "off"},
        {"press turns on", true, false, true, 1, 0, true, "on"},
        {"press turns off", true, false, false, 1, 1, true, "off"},
        {"setChecked(true) shows on, runs nothing", false, true, true, 1, 1, true, "on"},
        {"without an off image, off shows on", false, false, false, 1, 1, false, "on"},
    };
    ToggleButton toggle(up, down, bound);
    int ons = 0, offs = 0;
    toggle.toggleOn = [&] { ++ons; };
    toggle.toggleOff = [&] { ++offs; };
    drawer->pass = [&] { toggle.draw(); };
    for (const Step& s : steps) {
        if (!s.hasOff) toggle.off = nullptr;
        if (s.press) {
            tap();
            frame();
            frame();
        } else {
            toggle.setChecked(s.checkedTo);
        }
        // Starts after the press frames, so it holds a single draw of the settled state.
        gui::Recording rec;
        frame();
        EXPECT_EQ(toggle.isOn, s.isOn) << s.what;
        EXPECT_EQ(ons, s.ons) << s.what;
        EXPECT_EQ(offs, s.offs) << s.what;
        const Texture* expected = std::string(s.image) == "on" ? up.get() : down.get();
        EXPECT_EQ(rec.withTexture(expected).size(), 1u) << s.what;
    }
}

TEST_F(WidgetTest, ToggleButtonDefaultActionsWriteToTheLog) {
    ToggleButton toggle(up, bound);
    LogCapture log;
    drawer->pass = [&] { toggle.draw(); };
    tap();
    frame();
    frame();
    tap();
    frame();
    frame();
    EXPECT_EQ(log.count("Toggle On"), 1);
    EXPECT_EQ(log.count("Toggle Off"), 1);
}
