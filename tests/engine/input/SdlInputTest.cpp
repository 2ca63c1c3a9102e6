/*
 * Pushes hand-made SDL events into the real event queue and checks what the game reads from Input
 * after the next engine frame. The fixture starts SDL video with the dummy driver, then an Engine
 * with the SDL device installed, and takes them down in the opposite order. Two plain tests at the
 * end call the static conversion functions of SdlInput directly and need neither SDL video nor an
 * engine.
 */
#include "engine/input/SdlInput.h"
#include "engine/core/Core.h"
#include "engine/input/Input.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>

using namespace nc;

namespace {

constexpr float DT = 1.0f / 60.0f;

// Finger positions are products of fractions and the screen size, so they are compared to within a
// thousandth of a pixel instead of exactly.
void expectAt(Vec2 actual, Vec2 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3);
    EXPECT_NEAR(actual.y, expected.y, 1e-3);
}

class PauseProbe : public Component {
public:
    // Keeps every call in order, so a repeated or missing notification shows up as well as a wrong
    // value.
    std::vector<bool> calls;
    void onApplicationPause(bool paused) override { calls.push_back(paused); }
};

// SDL with the dummy video driver: events can be pushed and polled without
// a display.
class SdlInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Must come before the video subsystem starts, since SDL picks its driver at that point.
        // Without it the tests would need a display.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        engine = std::make_unique<Engine>();
        input = &installInput(*engine, false);
        ASSERT_NE(input->device(), nullptr);
        // Drops whatever SDL queued while starting up, so that the first frame sees only the
        // events a test pushes.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    void TearDown() override {
        // The engine goes first because its input device uses SDL. Left to the fixture's
        // destructor, it would be destroyed after video had shut down.
        engine.reset();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    // SDL copies the event into its queue, so a local one is enough and can be changed and pushed
    // again. The call returns 1 only if the event was really queued; 0 means that it was filtered
    // out.
    static void push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
    static void key(SDL_Scancode sc, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.scancode = sc;
        push(e);
    }
    // As in SDL, x and y are fractions of the window from 0 to 1, with y counted from the top.
    static void finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        push(e);
    }
    // What a and b mean depends on the event; for a size change they are the new width and height.
    static void windowEvent(Uint8 what, int a = 0, int b = 0) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        e.window.data1 = a;
        e.window.data2 = b;
        push(e);
    }
    void frame() { engine->runFrame(DT); }

    std::unique_ptr<Engine> engine;
    InputSystem* input = nullptr;
};

} // namespace

TEST_F(SdlInputTest, KeysFromTheEventQueue) {
    key(SDL_SCANCODE_ESCAPE, true);
    frame();
    EXPECT_TRUE(Input::getKeyDown(Key::Escape));
    EXPECT_FALSE(Input::getKeyUp(Key::Escape));
    // Auto-repeat is not a new press.
    SDL_Event rep{};
    rep.type = SDL_KEYDOWN;
    // SDL marks the repeats of a held key this way. Taken as a press, it would give a second down
    // edge without a release between.
    rep.key.repeat = 1;
    rep.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
    push(rep);
    frame();
    EXPECT_FALSE(Input::getKeyDown(Key::Escape));
    EXPECT_TRUE(Input::getKey(Key::Escape));
    key(SDL_SCANCODE_ESCAPE, false);
    key(SDL_SCANCODE_F11, true);
    frame();
    EXPECT_TRUE(Input::getKeyUp(Key::Escape));
    EXPECT_TRUE(Input::getKeyDown(Key::F11)); // an ordinary key; the app decides
    frame();
    EXPECT_FALSE(Input::getKeyUp(Key::Escape));
}

TEST_F(SdlInputTest, ArrowKeysDriveTheHorizontalAxis) {
    key(SDL_SCANCODE_RIGHT, true);
    for (int i = 0; i < 6; ++i)
        frame();
    // Six frames of 1/60 s at 3 units per second.
    EXPECT_NEAR(Input::getAxis("Horizontal"), 0.3f, 1e-4);
    key(SDL_SCANCODE_RIGHT, false);
    key(SDL_SCANCODE_A, true);
    frame();
    // The release and the opposite press arrive in the same frame. The axis snaps from 0.3 to 0
    // and then moves one frame's worth: 3 / 60 = 0.05 to the left.
    EXPECT_NEAR(Input::getAxis("Horizontal"), -0.05f, 1e-4);
}

TEST_F(SdlInputTest, MouseCountsFromTheBottomEdge) {
    SDL_Event m{};
    m.type = SDL_MOUSEMOTION;
    m.motion.x = 100;
    m.motion.y = 80;
    push(m);
    SDL_Event b{};
    b.type = SDL_MOUSEBUTTONDOWN;
    b.button.button = SDL_BUTTON_LEFT;
    b.button.x = 100;
    b.button.y = 80;
    push(b);
    frame();
    EXPECT_EQ(Input::mousePosition(), Vec2(100, 400)); // 480 - 80
    EXPECT_TRUE(Input::getMouseButtonDown(0));
    b.type = SDL_MOUSEBUTTONUP;
    // The same event is sent again for the other button, so this releases a right button that was
    // never pressed. The left one must stay held.
    b.button.button = SDL_BUTTON_RIGHT;
    push(b);
    frame();
    EXPECT_FALSE(Input::getMouseButtonUp(0));
    EXPECT_TRUE(Input::getMouseButton(0));
    // Mouse events SDL makes up from fingers are not mouse input.
    SDL_Event fake{};
    fake.type = SDL_MOUSEBUTTONUP;
    fake.button.which = SDL_TOUCH_MOUSEID;
    fake.button.button = SDL_BUTTON_LEFT;
    push(fake);
    frame();
    // Had the made-up release been accepted, the left button, held since the first frame, would
    // now be up.
    EXPECT_TRUE(Input::getMouseButton(0));
}

TEST_F(SdlInputTest, FingersBecomeTouchesInPixels) {
    finger(SDL_FINGERDOWN, 11, 0.25f, 0.75f);
    frame();
    ASSERT_EQ(Input::touchCount(), 1);
    Touch t = Input::getTouch(0);
    EXPECT_EQ(t.phase, TouchPhase::Began);
    // The x comes from 0.25 * 800 = 200.
    expectAt(t.position, Vec2(200, 120)); // y from the bottom: (1 - 0.75) * 480
    finger(SDL_FINGERDOWN, 12, 0.9f, 0.5f);
    finger(SDL_FINGERMOTION, 11, 0.3f, 0.75f);
    frame();
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::getTouch(0).phase, TouchPhase::Moved);
    // The x is now 0.3 * 800 = 240. The other finger going down in the same frame leaves this one
    // at index 0.
    expectAt(Input::getTouch(0).position, Vec2(240, 120));
    EXPECT_EQ(Input::getTouch(1).phase, TouchPhase::Began);
    // SDL's finger id 12 becomes 1, the next small id after the 0 given to finger 11.
    EXPECT_EQ(Input::getTouch(1).fingerId, 1);
    frame();
    EXPECT_EQ(Input::getTouch(0).phase, TouchPhase::Stationary);
    finger(SDL_FINGERUP, 12, 0.9f, 0.5f);
    frame();
    EXPECT_EQ(Input::getTouch(1).phase, TouchPhase::Ended);
    frame();
    ASSERT_EQ(Input::touchCount(), 1);
    // The finger that is left keeps its id; ids are not handed out afresh when another finger
    // goes.
    EXPECT_EQ(Input::getTouch(0).fingerId, 0);
}

TEST_F(SdlInputTest, FocusChangesPauseAndResumeTheGame) {
    auto* probe = GameObject::create("probe")->addComponent<PauseProbe>();
    // A key and a finger are held before the focus goes, so that there is something to let go of.
    key(SDL_SCANCODE_S, true);
    finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f);
    frame();
    windowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    windowEvent(SDL_WINDOWEVENT_FOCUS_LOST); // told once per change
    frame();
    // Two lost events in one frame lead to a single pause call.
    EXPECT_EQ(probe->calls, std::vector<bool>{true});
    EXPECT_TRUE(Input::getKeyUp(Key::S)); // nothing stays held in the background
    // Canceled tells the game that the system took the touch away and the player did not lift the
    // finger.
    EXPECT_EQ(Input::getTouch(0).phase, TouchPhase::Canceled);
    windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    frame();
    EXPECT_EQ(probe->calls, (std::vector<bool>{true, false}));
}

TEST_F(SdlInputTest, QuitAndResize) {
    windowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 1280, 720);
    frame();
    EXPECT_EQ(Input::screenWidth(), 1280);
    EXPECT_EQ(Input::screenHeight(), 720);
    finger(SDL_FINGERDOWN, 3, 0.5f, 0.5f);
    frame();
    // Half of 1280 x 720. With the old size it would be (400, 240), so this shows that finger
    // positions follow the resize.
    expectAt(Input::getTouch(0).position, Vec2(640, 360));
    // Checked just before the quit event, so that the flag can only have come from it.
    EXPECT_FALSE(engine->quitRequested());
    SDL_Event q{};
    q.type = SDL_QUIT;
    push(q);
    frame();
    EXPECT_TRUE(engine->quitRequested());
}

TEST_F(SdlInputTest, ControllerStartActsAsTheBackKey) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERBUTTONDOWN;
    e.cbutton.button = SDL_CONTROLLER_BUTTON_START;
    push(e);
    frame();
    EXPECT_TRUE(Input::getGamepadButtonDown(GamepadButton::Start));
    e.type = SDL_CONTROLLERBUTTONUP;
    push(e);
    frame();
    EXPECT_TRUE(Input::getGamepadButtonUp(GamepadButton::Start));
    // One button event gives two results in the same frame: the gamepad button's own edge and a
    // release of Escape, so code that waits for the back key also works with a controller.
    EXPECT_TRUE(Input::getKeyUp(Key::Escape));
}

TEST_F(SdlInputTest, HooksSeeEveryEvent) {
    // The cast holds because the fixture installs input with the SDL device and not headless.
    auto* sdl = static_cast<SdlInput*>(input->device());
    int seen = 0;
    // The hook keeps a reference to the local counter, so no frame may run once this test's body
    // has returned.
    sdl->addEventHook([&](const SDL_Event& e) { seen += e.type == SDL_KEYDOWN ? 1 : 0; });
    key(SDL_SCANCODE_F12, true);
    frame();
    EXPECT_EQ(seen, 1);
    // Being seen by a hook does not use the event up; the key still reaches the game.
    EXPECT_TRUE(Input::getKeyDown(Key::F12));
}

TEST(SdlInput, ScancodesMapToKeys) {
    struct Case {
        SDL_Scancode sc;
        Key key;
    } cases[] = {{SDL_SCANCODE_A, Key::A},
                 {SDL_SCANCODE_Z, Key::Z},
                 {SDL_SCANCODE_0, Key::Alpha0},
                 {SDL_SCANCODE_9, Key::Alpha9},
                 {SDL_SCANCODE_F1, Key::F1},
                 {SDL_SCANCODE_F12, Key::F12},
                 {SDL_SCANCODE_ESCAPE, Key::Escape},
                 {SDL_SCANCODE_AC_BACK, Key::Escape},
                 {SDL_SCANCODE_LEFT, Key::LeftArrow},
                 {SDL_SCANCODE_DOWN, Key::DownArrow},
                 {SDL_SCANCODE_SPACE, Key::Space},
                 {SDL_SCANCODE_KP_5, Key::Unknown}};
    // Digits are checked at both ends because SDL numbers them 1 to 9 and then 0, so an offset
    // counted from 0 would get 9 wrong. The system back key shares Escape, and a keypad key
    // without a mapping gives Unknown.
    for (const Case& c : cases)
        EXPECT_EQ(SdlInput::keyFromScancode(c.sc), c.key) << c.sc;
}

TEST(SdlInput, AccelerometerReadingsBecomeTiltInG) {
    // A resting sensor reports the push that holds the device up, +g along the axis that points
    // upwards. Dividing by g and turning the sign gives the direction of gravity instead: upright
    // (0, g, 0) becomes (0, -1, 0).
    const float g = SDL_STANDARD_GRAVITY;
    const float upright[3] = {0, g, 0};
    const float flat[3] = {0, 0, g};
    // The factors are the sine and cosine of 30 degrees. After the change of sign x is positive,
    // so tipping to the right gives a positive tilt.
    const float rolledRight[3] = {-g * 0.5f, g * 0.866f, 0}; // top tipped 30 degrees to the right
    struct Case {
        const float* data;
        int orientation;
        Vec3 expected;
    } cases[] = {
        {upright, 0, {0, -1, 0}},
        {flat, 0, {0, 0, -1}},
        {rolledRight, 0, {0.5f, -0.866f, 0}},
        // A phone showing landscape: its portrait axes turn with the screen.
        {upright, SDL_ORIENTATION_LANDSCAPE, {1, 0, 0}},
        {upright, SDL_ORIENTATION_LANDSCAPE_FLIPPED, {-1, 0, 0}},
        {upright, SDL_ORIENTATION_PORTRAIT_FLIPPED, {0, 1, 0}},
    };
    for (const Case& c : cases) {
        // The orientation turns x and y and leaves z alone in these cases. The same upright
        // reading gives (1, 0, 0) in landscape, the opposite when landscape is flipped, and (0, 1,
        // 0) upside down. An orientation of 0, SDL's unknown, is handled as plain portrait.
        Vec3 a = SdlInput::accelerationFromSensor(c.data, c.orientation);
        EXPECT_NEAR(a.x, c.expected.x, 1e-4) << c.orientation;
        EXPECT_NEAR(a.y, c.expected.y, 1e-4) << c.orientation;
        EXPECT_NEAR(a.z, c.expected.z, 1e-4) << c.orientation;
    }
}
