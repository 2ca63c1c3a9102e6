/*
 * Tests the immediate-mode GUI by running small pieces of GUI code inside real engine frames. A
 * probe component calls whatever function the test has set, scripted input plays the mouse,
 * fingers and keys, and a recording collects the draw calls for inspection. Much of it concerns
 * coordinates: input counts y from the bottom of the screen, while the GUI counts it from the top.
 */
#include "engine/gui/Gui.h"
#include "engine/core/Core.h"
#include "engine/input/Input.h"
#include "engine/render/Texture.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <functional>

using namespace nc;

namespace {

constexpr float DT = 1.0f / 60.0f;

// Runs a piece of GUI code in every GUI pass.
class GuiProbe : public Component {
public:
    // Test functions capture locals by reference, so no frame may run once those locals are gone.
    // An empty function is skipped, because calling it would throw.
    std::function<void()> pass;
    void onGUI() override {
        if (pass) pass();
    }
};

struct GuiTest : ::testing::Test {
    Engine engine;
    GuiProbe* probe = nullptr;
    void SetUp() override {
        // Comes first because in() reaches the scripted input that this installs.
        installInput(engine, true);
        probe = GameObject::create("probe")->addComponent<GuiProbe>();
    }
    ScriptedInput& in() { return Input::scripted(); }
    void frame() { engine.runFrame(DT); }
    // Stretches an 800 × 480 canvas over the screen, each axis on its own: 1280 × 720 gives 1.6
    // across and 1.5 down.
    static Mat4 canvasScale(int w, int h) {
        return glm::scale(Mat4(1.0f), Vec3(w / 800.0f, h / 480.0f, 1.0f));
    }
};

} // namespace

// Pointer conversion and drawing must be exact opposites, or buttons would react beside their
// image. Screen point (160, 570) at 1280 × 720 is 720 - 570 = 150 from the top, so the canvas
// point is (160 / 1.6, 150 / 1.5) = (100, 100).
TEST_F(GuiTest, ScaledCanvasDrawsAndConvertsPointersBothWays) {
    struct Case {
        int w, h;
        Vec2 screenPoint; // y from the bottom
        Vec2 canvasPoint;
    };
    const Case cases[] = {
        {800, 480, {400, 240}, {400, 240}},  {1600, 960, {800, 480}, {400, 240}},
        {1600, 960, {0, 0}, {0, 480}},       {1600, 960, {1600, 960}, {800, 0}},
        {1280, 720, {160, 570}, {100, 100}}, {1280, 720, {1280, 0}, {800, 480}},
    };
    for (const Case& c : cases) {
        in().setScreenSize(c.w, c.h);
        Texture marker(4, 4);
        Vec2 converted;
        Rect2D drawn;
        // Made anew for each case, so that exactly one draw call is expected.
        gui::Recording rec;
        probe->pass = [&] {
            gui::setMatrix(canvasScale(c.w, c.h));
            converted = gui::screenToGui(c.screenPoint);
            gui::drawTexture(Rect2D{c.canvasPoint.x, c.canvasPoint.y, 10, 10}, &marker);
        };
        frame();
        ASSERT_EQ(rec.calls().size(), 1u);
        drawn = rec.calls()[0].screen;
        EXPECT_NEAR(converted.x, c.canvasPoint.x, 1e-3f) << c.w << "x" << c.h;
        EXPECT_NEAR(converted.y, c.canvasPoint.y, 1e-3f) << c.w << "x" << c.h;
        // Drawn where the pointer is: the same point in top-left pixels.
        EXPECT_NEAR(drawn.x, c.screenPoint.x, 1e-3f);
        EXPECT_NEAR(drawn.y, c.h - c.screenPoint.y, 1e-3f);
        EXPECT_NEAR(drawn.width, 10 * c.w / 800.0f, 1e-3f);
        EXPECT_NEAR(drawn.height, 10 * c.h / 480.0f, 1e-3f);
    }
}

TEST_F(GuiTest, ZonesOnTheScreenFollowTheMatrix) {
    in().setScreenSize(1280, 720);
    ScreenRect zone;
    probe->pass = [&] {
        gui::setMatrix(canvasScale(1280, 720));
        zone = gui::guiToScreenRect(Rect2D{0, 200, 300, 240});
    };
    frame();
    // x by 1.6, y by 1.5, and counted from the bottom edge.
    EXPECT_FLOAT_EQ(zone.x, 0);
    EXPECT_FLOAT_EQ(zone.width, 480);
    EXPECT_FLOAT_EQ(zone.height, 360);
    // The top edge lies at 200 × 1.5 = 300 and the height is 360, which puts the lower edge 60
    // pixels above the bottom.
    EXPECT_FLOAT_EQ(zone.y, 720 - 300 - 360);
}

// A case has one function that presses, one that lifts and the number of presses to expect. The
// button covers x 100 to 200 and y 100 to 150, so (300, 120) misses it only sideways.
TEST_F(GuiTest, ButtonReportsOnlyAPressThatBeganAndEndedOnIt) {
    // Identity matrix on an 800 × 480 screen: GUI (x, y) is screen (x, 480 - y).
    const Rect2D button{100, 100, 100, 50};
    auto screen = [](float x, float y) { return Vec2(x, 480 - y); };
    struct Case {
        const char* name;
        std::function<void(ScriptedInput&)> press;
        std::function<void(ScriptedInput&)> lift;
        int presses;
    };
    const Case cases[] = {
        {"click inside",
         [&](ScriptedInput& s) {
             s.setMousePosition(screen(150, 120));
             s.setMouseButton(0, true);
         },
         [&](ScriptedInput& s) { s.setMouseButton(0, false); }, 1},
        {"dragged off before release",
         [&](ScriptedInput& s) {
             s.setMousePosition(screen(150, 120));
             s.setMouseButton(0, true);
         },
         [&](ScriptedInput& s) {
             s.setMousePosition(screen(400, 400));
             s.setMouseButton(0, false);
         },
         0},
        {"pressed elsewhere, released on it",
         [&](ScriptedInput& s) {
             s.setMousePosition(screen(20, 20));
             s.setMouseButton(0, true);
         },
         [&](ScriptedInput& s) {
             s.setMousePosition(screen(150, 120));
             s.setMouseButton(0, false);
         },
         0},
        {"other mouse button",
         [&](ScriptedInput& s) {
             s.setMousePosition(screen(150, 120));
             s.setMouseButton(1, true);
         },
         [&](ScriptedInput& s) { s.setMouseButton(1, false); }, 0},
        {"finger tap inside", [&](ScriptedInput& s) { s.touchBegin(0, screen(110, 140)); },
         [&](ScriptedInput& s) { s.touchEnd(0); }, 1},
        {"finger slides in", [&](ScriptedInput& s) { s.touchBegin(0, screen(300, 120)); },
         [&](ScriptedInput& s) {
             s.touchMove(0, screen(150, 120));
             s.touchEnd(0);
         },
         0},
        {"touches cancelled", [&](ScriptedInput& s) { s.touchBegin(0, screen(150, 120)); },
         [&](ScriptedInput& s) { s.touchCancelAll(); }, 0},
    };
    for (const Case& c : cases) {
        int presses = 0, pressedWhileHeld = 0;
        bool held = false;
        probe->pass = [&] {
            bool p = gui::button(button, "OK");
            presses += p;
            // A press counts on release, so a frame with the button still held must report none.
            if (held) pressedWhileHeld += p;
        };
        c.press(in());
        frame();
        held = true;
        frame();
        held = false;
        c.lift(in());
        frame();
        // Further frames after the release would show a press that is reported twice.
        frame();
        frame();
        EXPECT_EQ(presses, c.presses) << c.name;
        EXPECT_EQ(pressedWhileHeld, 0) << c.name;
        // The cases share one scripted input and one engine, so nothing may stay held for the next
        // case.
        in().releaseAll();
        frame();
    }
}

// The key acts as a touch inside the brake zone, and the button covers the whole screen, so it
// would react if such touches counted as pointers.
TEST_F(GuiTest, BrakeAndNitroKeysDoNotPressButtons) {
    const Rect2D whole{0, 0, 800, 480};
    int presses = 0;
    probe->pass = [&] { presses += gui::button(whole, "everything"); };
    Input::setVirtualTouchZone(VirtualTouch::Brake, ScreenRect{0, 0, 400, 240});
    in().pressKey(Key::DownArrow);
    frame();
    // Proves that the touch exists; without it, the zero presses below would mean nothing.
    ASSERT_EQ(Input::touchCount(), 1);
    in().releaseKey(Key::DownArrow);
    frame();
    frame();
    EXPECT_EQ(presses, 0);
}

// Offsets add up and clips intersect. The inner group starts at 270 + 50 = 320, but its parent
// ends at x 370 and y 20, so only 50 × 15 of it shows. The recorded rect keeps the full size, and
// visible() gives the part left after clipping.
TEST_F(GuiTest, GroupsOffsetAndClipWhatTheyHold) {
    Texture bar(200, 20);
    gui::Recording rec;
    Vec2 pointerInGroup;
    probe->pass = [&] {
        gui::beginGroup(Rect2D{270, 0, 100, 20});
        gui::drawTexture(Rect2D{0, 0, 200, 20}, &bar);
        gui::beginGroup(Rect2D{50, 5, 100, 100}); // reaches past its parent: clipped by both
        gui::drawTexture(Rect2D{0, 0, 10, 10}, &bar);
        pointerInGroup = gui::screenToGui(Vec2(330, 470));
        gui::endGroup();
        gui::endGroup();
        gui::drawTexture(Rect2D{0, 0, 10, 10}, &bar);
    };
    frame();
    ASSERT_EQ(rec.calls().size(), 3u);
    const gui::DrawCall& outer = rec.calls()[0];
    EXPECT_FLOAT_EQ(outer.rect.x, 270);
    EXPECT_FLOAT_EQ(outer.rect.width, 200);
    EXPECT_FLOAT_EQ(outer.visible().width, 100); // only the left half shows
    const gui::DrawCall& inner = rec.calls()[1];
    EXPECT_FLOAT_EQ(inner.rect.x, 320);
    EXPECT_FLOAT_EQ(inner.rect.y, 5);
    EXPECT_FLOAT_EQ(inner.clip.x, 320);
    EXPECT_FLOAT_EQ(inner.clip.width, 50);
    EXPECT_FLOAT_EQ(inner.clip.height, 15);
    EXPECT_EQ(pointerInGroup, Vec2(10, 5)); // (330, 10) on the canvas
    EXPECT_FALSE(rec.calls()[2].clipped);
    EXPECT_FLOAT_EQ(rec.calls()[2].rect.x, 0);
}

// The first frame leaves a group open and the second closes one too many. Since depthAtStart is
// overwritten, it ends with the second frame's value, and 0 shows that the open group did not
// carry over.
TEST_F(GuiTest, UnbalancedGroupsAreReportedAndRepaired) {
    LogCapture log;
    int depthAtStart = -1;
    bool first = true;
    probe->pass = [&] {
        depthAtStart = gui::groupDepth();
        if (first) {
            gui::beginGroup(Rect2D{0, 0, 10, 10}); // never closed
        } else {
            gui::endGroup(); // one too many
        }
        first = false;
    };
    frame();
    frame();
    EXPECT_EQ(depthAtStart, 0);
    EXPECT_TRUE(log.contains("left open"));
    EXPECT_TRUE(log.contains("endGroup without"));
}

// The content colour reaches text with the default style as well as with its own style, but not
// textures, which stay white.
TEST_F(GuiTest, LabelsTakeStyleAndColoursTexturesOnlyTheTint) {
    Texture image(8, 8);
    gui::Recording rec;
    gui::GuiStyle centred;
    centred.alignment = gui::TextAnchor::MiddleCenter;
    centred.fontSize = 40;
    centred.fontStyle = gui::FontStyle::Italic;
    probe->pass = [&] {
        gui::setContentColor(Color{1, 1, 0, 1});
        gui::label(Rect2D{0, 0, 100, 20}, "skin");
        gui::label(Rect2D{200, 200, 400, 100}, "8", centred);
        gui::drawTexture(Rect2D{0, 0, 8, 8}, &image);
    };
    frame();
    auto skin = rec.withText("skin");
    ASSERT_EQ(skin.size(), 1u);
    EXPECT_EQ(skin[0].fontSize, gui::DEFAULT_FONT_SIZE);
    EXPECT_EQ(skin[0].color, (Color{1, 1, 0, 1}));
    auto eight = rec.withText("8");
    ASSERT_EQ(eight.size(), 1u);
    EXPECT_EQ(eight[0].fontSize, 40);
    EXPECT_EQ(eight[0].fontStyle, gui::FontStyle::Italic);
    auto img = rec.withTexture(&image);
    ASSERT_EQ(img.size(), 1u);
    EXPECT_EQ(img[0].color, (Color{1, 1, 1, 1})); // images are not tinted by the content colour
}

TEST_F(GuiTest, StateStartsFreshEveryFrame) {
    // Starts with values that differ from the expected defaults, so a pass that never ran would
    // fail. The pass reads before it writes, so the second frame would reveal anything left from
    // the first.
    Mat4 seen{0.0f};
    Color seenColour{0, 0, 0, 0};
    probe->pass = [&] {
        seen = gui::matrix();
        seenColour = gui::contentColor();
        gui::setMatrix(canvasScale(1600, 960));
        gui::setContentColor(Color{1, 0, 0, 1});
    };
    frame();
    frame();
    EXPECT_EQ(seen, Mat4(1.0f));
    EXPECT_EQ(seenColour, (Color{1, 1, 1, 1}));
}

// The image keeps its proportions, so the tighter side decides: 60 / 100 = 0.6 gives 60 × 30.
// Centring then leaves (60 - 30) / 2 = 15 above it.
TEST_F(GuiTest, ImageButtonsScaleTheirImageToFit) {
    Texture wide(100, 50);
    gui::Recording rec;
    gui::GuiStyle empty;
    empty.alignment = gui::TextAnchor::MiddleCenter;
    probe->pass = [&] { gui::button(Rect2D{0, 0, 60, 60}, &wide, empty); };
    frame();
    auto img = rec.withTexture(&wide);
    ASSERT_EQ(img.size(), 1u);
    EXPECT_FLOAT_EQ(img[0].rect.width, 60);
    EXPECT_FLOAT_EQ(img[0].rect.height, 30);
    EXPECT_FLOAT_EQ(img[0].rect.y, 15);
}
