/*
 * Drives the UI with scripted mouse and finger input and checks layout, clicks, drags and the
 * quads drawn. A test builds GameObjects with widgets, runs a frame, feeds input at canvas points
 * turned into input coordinates by screenOf, and runs further frames before it reads widget state
 * or callback counts. Input set between two frames is seen by the next one, so the press, the move
 * and the release of a drag each get a frame. The drawing tests need no renderer: they let the
 * UiSystem draw into a local Canvas2D and inspect its vertices, quads and batches.
 */
#include "engine/ui/Ui.h"
#include "engine/core/Core.h"
#include "engine/input/Input.h"
#include "engine/render/Texture.h"

#include <gtest/gtest.h>

#include <functional>

using namespace nc;
using namespace nc::ui;

namespace {

constexpr float DT = 1.0f / 60.0f;

struct UiTest : ::testing::Test {
    Engine engine;
    void SetUp() override { installInput(engine, true); }
    ScriptedInput& in() { return Input::scripted(); }
    void frame() { engine.runFrame(DT); }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            frame();
    }
    // Goes through install on each call, so a test can use the UI without a setup step of its own.
    UiSystem& ui() { return UiSystem::install(engine); }
    // Canvas y runs down from the top and input y runs up from the bottom: on an 800 x 480 screen
    // canvas (150, 130) becomes input (150, 350).
    Vec2 screenOf(Vec2 canvasPoint) { return ui().layout().toInput(canvasPoint); }
    // Uses the laid-out rectangle, not the widget's own rect, so callers run a frame after
    // building the widget.
    static Vec2 centre(const Widget& w) {
        const Rect2D& r = w.canvasRect();
        return Vec2(r.x + r.width / 2, r.y + r.height / 2);
    }
    // A button with a body image and a label, as menus build them.
    Button* makeButton(const Rect2D& rect, int& clicks, GameObject* parent = nullptr) {
        GameObject* o = GameObject::create("Button", parent);
        Image* body = o->addComponent<Image>();
        body->rect = rect;
        Button* b = o->addComponent<Button>();
        b->targetGraphic = body;
        // Keeps a reference to the caller's counter, which must therefore outlive the button.
        b->onClick = [&clicks] { ++clicks; };
        Text* label = GameObject::create("Label", o)->addComponent<Text>();
        label->fillParent = true;
        label->text = "GO";
        b->label = label;
        return b;
    }
    // Mouse down at one canvas point, then up at another, a frame apart.
    void drag(Vec2 from, Vec2 to) {
        // With from equal to to, this is a plain click.
        in().setMousePosition(screenOf(from));
        in().setMouseButton(0, true);
        frame();
        // The pointer moves while the button is still down and a frame sees it there, so the later
        // release happens at the new point.
        in().setMousePosition(screenOf(to));
        frame();
        in().setMouseButton(0, false);
        frames(2);
    }
};

} // namespace

TEST_F(UiTest, CanvasFitsTheScreenCentredWithOneScale) {
    struct Case {
        int w, h;
        float scale;
        Vec2 offset;
    };
    // The smaller of the two ratios to 800 x 480 is the scale, and the rest is split evenly. For
    // 1024 x 768 the ratios are 1.28 and 1.6; at 1.28 the canvas is 614.4 high, which leaves
    // 153.6, or 76.8 above and below.
    const Case cases[] = {{800, 480, 1, {0, 0}},
                          {1600, 960, 2, {0, 0}},
                          {1024, 768, 1.28f, {0, 76.8f}},
                          {1280, 480, 1, {240, 0}}};
    for (const Case& c : cases) {
        CanvasLayout l = CanvasLayout::forScreen(c.w, c.h);
        EXPECT_FLOAT_EQ(l.scale, c.scale) << c.w << "x" << c.h;
        EXPECT_NEAR(l.offset.x, c.offset.x, 1e-3f);
        EXPECT_NEAR(l.offset.y, c.offset.y, 1e-3f);
        // The canvas corners land inside the screen, input y from the bottom.
        Vec2 topLeft = l.toInput(Vec2(0, 0));
        EXPECT_NEAR(topLeft.x, c.offset.x, 1e-3f);
        // For 1024 x 768 the canvas top lies at input y 768 - 76.8 = 691.2.
        EXPECT_NEAR(topLeft.y, c.h - c.offset.y, 1e-3f);
        Vec2 back = l.toCanvas(l.toInput(Vec2(123, 456)));
        EXPECT_NEAR(back.x, 123, 1e-3f);
        EXPECT_NEAR(back.y, 456, 1e-3f);
        // screenRect is the whole screen in canvas units, bars included: on 1280 x 480 it starts
        // at x = -240 and is 1280 wide.
        Rect2D s = l.screenRect();
        EXPECT_NEAR(s.width * l.scale, c.w, 1e-2f);
        EXPECT_NEAR(s.x, -c.offset.x / c.scale, 1e-3f);
    }
}

TEST_F(UiTest, ChildRectanglesFollowTheirParentAndFillParentCoversIt) {
    in().setScreenSize(1280, 480); // bars of 240 px beside the canvas
    GameObject* root = GameObject::create("Window");
    Panel* dim = root->addComponent<Panel>();
    dim->fillParent = true;
    Panel* card = GameObject::create("Card", root)->addComponent<Panel>();
    card->rect = Rect2D{100, 50, 300, 200};
    GameObject* plain =
        GameObject::create("Group", card->gameObject()); // no widget: passes its parent through
    Text* t = GameObject::create("Text", plain)->addComponent<Text>();
    t->rect = Rect2D{10, 20, 50, 30};
    Image* cover = GameObject::create("Cover", card->gameObject())->addComponent<Image>();
    cover->fillParent = true;
    frames(2);
    // At the root, fillParent covers the screen and not just the canvas, so a dimming panel
    // reaches over the side bars too.
    EXPECT_FLOAT_EQ(dim->canvasRect().x, -240);
    EXPECT_FLOAT_EQ(dim->canvasRect().width, 1280);
    EXPECT_FLOAT_EQ(card->canvasRect().x, 100);
    // The text adds its own (10, 20) to the card's (100, 50), as if the group between them were
    // not there.
    EXPECT_FLOAT_EQ(t->canvasRect().x, 110);
    EXPECT_FLOAT_EQ(t->canvasRect().y, 70);
    EXPECT_FLOAT_EQ(cover->canvasRect().width, 300);
    EXPECT_FLOAT_EQ(cover->canvasRect().y, 50);
}

TEST_F(UiTest, ButtonClicksOnlyOnAPressThatStartsAndEndsOnItWhileInteractable) {
    struct Case {
        const char* name;
        Vec2 down, up; // canvas points
        bool interactable;
        int clicks;
    };
    // The button spans 100 to 220 across and 100 to 156 down, so (160, 130) is still on it and
    // (400, 400) is not.
    const Case cases[] = {
        {"release inside", {150, 125}, {160, 130}, true, 1},
        {"release outside", {150, 125}, {400, 400}, true, 0},
        {"press outside, release inside", {400, 400}, {150, 125}, true, 0},
        {"disabled", {150, 125}, {150, 125}, false, 0},
    };
    for (const Case& c : cases) {
        int clicks = 0;
        Button* b = makeButton(Rect2D{100, 100, 120, 56}, clicks);
        b->interactable = c.interactable;
        frame();
        drag(c.down, c.up);
        EXPECT_EQ(clicks, c.clicks) << c.name;
        // The button's onClick refers to this turn's clicks and its rectangle is reused by the
        // next case, so it has to go before the turn ends.
        GameObject::destroy(b->gameObject());
        frame();
    }
}

TEST_F(UiTest, FingersClickButtonsButTheBrakeAndNitroKeysDoNot) {
    in().setScreenSize(1600, 960);
    int clicks = 0;
    Button* b = makeButton(Rect2D{300, 200, 200, 60}, clicks);
    frame();
    // At scale 2 the button's centre, canvas (400, 230), is input (800, 500).
    in().tap(0, screenOf(centre(*b)));
    frames(3);
    EXPECT_EQ(clicks, 1);
    // The nitro key touches its zone, which lies over the button here.
    ScreenRect zone{0, 0, 1600, 960};
    // The zone covers the whole screen. Its middle, input (800, 480), is canvas (400, 240), which
    // is on the button, so a key's virtual touch that counted as a finger could click it.
    Input::setVirtualTouchZone(VirtualTouch::Nitro, zone);
    in().pressKey(Key::UpArrow);
    frames(2);
    in().releaseKey(Key::UpArrow);
    frames(2);
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiTest, ButtonShowsItsPressedAndDisabledLooks) {
    int clicks = 0;
    Button* b = makeButton(Rect2D{100, 100, 120, 56}, clicks);
    auto normalSprite = std::make_shared<Sprite>();
    auto downSprite = std::make_shared<Sprite>();
    // A look holds the sprite, the graphic's colour and the label's colour, in that order. The
    // pressed look uses 0.5 and 0.8 so that the checks can tell the two colours apart.
    b->normal = ButtonLook{normalSprite, {1, 1, 1, 1}, {1, 1, 1, 1}};
    b->pressed = ButtonLook{downSprite, {0.5f, 0.5f, 0.5f, 1}, {0.8f, 0.8f, 0.8f, 1}};
    b->disabled = ButtonLook{nullptr, {1, 1, 1, 0.4f}, {1, 1, 1, 0.4f}};
    frame();
    EXPECT_EQ(b->state(), Button::State::Normal);
    EXPECT_EQ(b->targetGraphic->sprite, normalSprite);
    // Taken before the press, because the pressed state shifts the label by pressedOffset.
    Vec2 labelAt(b->label->canvasRect().x, b->label->canvasRect().y);

    in().setMousePosition(screenOf(Vec2(150, 120)));
    in().setMouseButton(0, true);
    frame();
    EXPECT_EQ(b->state(), Button::State::Pressed);
    EXPECT_EQ(b->targetGraphic->sprite, downSprite);
    EXPECT_FLOAT_EQ(b->targetGraphic->color.r, 0.5f);
    EXPECT_FLOAT_EQ(b->label->color.r, 0.8f);
    EXPECT_FLOAT_EQ(b->label->canvasRect().y, labelAt.y + b->pressedOffset.y) << "the content is pushed in";
    // The mouse button stays down here: the look depends on the pointer being over the button as
    // well as on the hold.
    in().setMousePosition(screenOf(Vec2(500, 400)));
    frame();
    EXPECT_EQ(b->state(), Button::State::Normal) << "held, but the pointer left it";
    in().setMouseButton(0, false);
    frame();

    b->interactable = false;
    frame();
    EXPECT_EQ(b->state(), Button::State::Disabled);
    EXPECT_EQ(b->targetGraphic->sprite, normalSprite) << "a look without a sprite keeps the normal one";
    EXPECT_FLOAT_EQ(b->targetGraphic->color.a, 0.4f);
    EXPECT_FLOAT_EQ(b->label->color.a, 0.4f);
}

TEST_F(UiTest, TheTopmostWidgetTakesThePointerAndChildrenPassItToTheirButton) {
    int below = 0, above = 0;
    Button* under = makeButton(Rect2D{100, 100, 200, 60}, below);
    // A window opened over it later: a full-screen panel with a button of its own.
    GameObject* window = GameObject::create("Window");
    // The window is inactive while it is built, so the first drag reaches the button below.
    window->setActive(false);
    window->addComponent<Panel>()->fillParent = true;
    Button* top = makeButton(Rect2D{400, 300, 200, 60}, above, window);
    Image* icon = GameObject::create("Icon", top->gameObject())->addComponent<Image>();
    // The icon's rect is relative to its button, so it covers 404 to 434 across and 304 to 334
    // down, and (415, 315) falls on it.
    icon->rect = Rect2D{4, 4, 30, 30};
    frame();

    drag(Vec2(150, 130), Vec2(150, 130));
    EXPECT_EQ(below, 1) << "nothing over it yet";
    window->setActive(true);
    frame();
    drag(Vec2(150, 130), Vec2(150, 130));
    EXPECT_EQ(below, 1) << "the window's panel stops the pointer";
    drag(Vec2(415, 315), Vec2(415, 315));
    EXPECT_EQ(above, 1) << "a press on the icon is a press on its button";
    EXPECT_EQ(ui().widgetAt(Vec2(415, 315)), top);
    // The panel takes the pointer but is not a control, so the answer is null and not the button
    // underneath.
    EXPECT_EQ(ui().widgetAt(Vec2(150, 130)), nullptr);
    window->setActive(false);
    frame();
    EXPECT_EQ(ui().widgetAt(Vec2(150, 130)), under);
}

TEST_F(UiTest, APressEndsWhenItsWindowClosesUnderIt) {
    int clicks = 0;
    GameObject* window = GameObject::create("Window");
    Button* b = makeButton(Rect2D{100, 100, 120, 56}, clicks, window);
    frame();
    in().setMousePosition(screenOf(centre(*b)));
    in().setMouseButton(0, true);
    frame();
    EXPECT_TRUE(b->isPressed());
    window->setActive(false);
    // This frame runs with the window closed and the mouse still down; it is where the press has
    // to be dropped.
    frame();
    // Reopening before the release puts the pointer back over the button, so a press that had
    // merely been paused would click now.
    window->setActive(true);
    in().setMouseButton(0, false);
    frames(2);
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(b->isHeld());
}

TEST_F(UiTest, ToggleFlipsAndShowsItsCheckmark) {
    GameObject* o = GameObject::create("Toggle");
    Image* back = o->addComponent<Image>();
    back->rect = Rect2D{100, 100, 48, 48};
    Toggle* t = o->addComponent<Toggle>();
    t->background = back;
    // The checkmark is a whole GameObject, shown and hidden through its active flag.
    t->checkmark = GameObject::create("Check", o);
    std::vector<bool> told;
    t->onValueChanged = [&](bool on) { told.push_back(on); };
    frame();
    EXPECT_FALSE(t->checkmark->activeSelf());
    drag(Vec2(120, 120), Vec2(120, 120));
    EXPECT_TRUE(t->isOn());
    EXPECT_TRUE(t->checkmark->activeSelf());
    drag(Vec2(120, 120), Vec2(120, 120));
    EXPECT_FALSE(t->isOn());
    t->interactable = false;
    drag(Vec2(120, 120), Vec2(120, 120));
    EXPECT_FALSE(t->isOn());
    // The second argument turns the callback off, so this change must not appear in told.
    t->setIsOn(true, false);
    EXPECT_EQ(told, (std::vector<bool>{true, false})) << "only presses told, and only changes";
}

TEST_F(UiTest, SliderFollowsTheDragInWholeNumbersAndMovesItsFillAndHandle) {
    GameObject* o = GameObject::create("Slider");
    Slider* s = o->addComponent<Slider>();
    s->rect = Rect2D{100, 200, 200, 20};
    s->minValue = 0;
    s->maxValue = 100;
    s->wholeNumbers = true;
    Image* fill = GameObject::create("Fill", o)->addComponent<Image>();
    fill->fillParent = true;
    fill->type = Image::Type::Filled;
    s->fill = fill;
    Image* handle = GameObject::create("Handle", o)->addComponent<Image>();
    // The y of -5 and height of 30 let the knob stick out 5 units above and below the 20 unit bar.
    // Its x comes from the slider's value.
    handle->rect = Rect2D{0, -5, 10, 30};
    s->handle = handle;
    std::vector<float> told;
    s->onValueChanged = [&](float v) { told.push_back(v); };
    frame();
    // 50.6 of 200 units along the bar is 25.3 of 100, which wholeNumbers rounds to 25.
    in().setMousePosition(screenOf(Vec2(150.6f, 210)));
    in().setMouseButton(0, true);
    frame();
    EXPECT_FLOAT_EQ(s->value(), 25);
    // The point is off the bar vertically as well, but a held slider keeps following and clamps to
    // its maximum.
    in().setMousePosition(screenOf(Vec2(900, 100))); // dragged far past the end
    frame();
    EXPECT_FLOAT_EQ(s->value(), 100);
    in().setMouseButton(0, false);
    frames(2);
    EXPECT_FLOAT_EQ(fill->fillAmount, 1);
    // The knob is centred on the value's place: the bar's end at 300 less half the knob's width of
    // 10.
    EXPECT_FLOAT_EQ(handle->canvasRect().x, 100 + 200 - 5);
    s->setValue(-3);
    EXPECT_FLOAT_EQ(s->value(), 0);
    // setValue reports its change too, with the clamped 0 and not the -3 passed in. The release
    // adds no entry.
    EXPECT_EQ(told, (std::vector<float>{25, 100, 0}));
    s->interactable = false;
    drag(Vec2(250, 210), Vec2(250, 210));
    EXPECT_FLOAT_EQ(s->value(), 0);
}

TEST_F(UiTest, SliderIsGrabbedAtItsHandleAlsoPastTheEndOfTheBar) {
    GameObject* o = GameObject::create("Slider");
    Slider* s = o->addComponent<Slider>();
    s->rect = Rect2D{100, 200, 200, 20};
    s->maxValue = 100;
    Image* handle = GameObject::create("Handle", o)->addComponent<Image>();
    handle->rect = Rect2D{0, -5, 10, 30};
    s->handle = handle;
    s->setValue(100);
    frames(2);
    // The knob spans 295 to 305 across and 195 to 225 down, while the bar ends at 300 and starts
    // at y = 200.
    ASSERT_FLOAT_EQ(handle->canvasRect().x, 295);
    // On the knob's right half, beyond the bar, and on its top edge above the bar.
    for (Vec2 grab : {Vec2(303, 210), Vec2(297, 197)}) {
        SCOPED_TRACE(grab.x);
        // The previous turn left the slider at 75, so the knob has to go back to the end first.
        s->setValue(100);
        frame();
        // A point on the handle image yields the slider that owns it, even outside the slider's
        // own rect.
        ASSERT_EQ(ui().widgetAt(grab), s);
        in().setMousePosition(screenOf(grab));
        in().setMouseButton(0, true);
        frame();
        EXPECT_TRUE(s->isHeld());
        // Setting the value from the pointer would give 98.5 for the grab at 297.
        EXPECT_FLOAT_EQ(s->value(), 100) << "grabbing the knob does not move it";
        // 50 of 200 units is a quarter of the range, so 100 becomes 75. Without the remembered
        // grab offset the two grabs would give 76.5 and 73.5.
        in().setMousePosition(screenOf(grab - Vec2(50, 0)));
        frame();
        EXPECT_FLOAT_EQ(s->value(), 75) << "it follows the drag from where it was grabbed";
        in().setMouseButton(0, false);
        frames(2);
    }
    // The bar itself still sets the value under the pointer.
    drag(Vec2(150, 210), Vec2(150, 210));
    EXPECT_FLOAT_EQ(s->value(), 25);
}

TEST_F(UiTest, FilledImagesDrawOnlyTheirPart) {
    GameObject* o = GameObject::create("Bar");
    Image* bar = o->addComponent<Image>();
    bar->rect = Rect2D{100, 100, 200, 20};
    bar->type = Image::Type::Filled;
    struct Case {
        Image::FillMethod method;
        float amount;
        Rect2D expected;
    };
    // An amount above 1 counts as full, and a vertical fill grows from the bottom: half of 20
    // units starts at y = 110.
    const Case cases[] = {
        {Image::FillMethod::Horizontal, 0.25f, {100, 100, 50, 20}},
        {Image::FillMethod::Horizontal, 7.0f, {100, 100, 200, 20}},
        {Image::FillMethod::Vertical, 0.5f, {100, 110, 200, 10}},
    };
    frame();
    for (const Case& c : cases) {
        bar->fillMethod = c.method;
        bar->fillAmount = c.amount;
        Canvas2D canvas;
        // At 800 x 480 the scale is 1, so vertex positions can be compared with canvas units
        // directly.
        canvas.begin(800, 480);
        ui().drawTo(canvas, CanvasLayout::forScreen(800, 480));
        ASSERT_EQ(canvas.quadCount(), 1);
        const auto& v = canvas.vertices();
        // Vertex 0 is the quad's top-left corner and vertex 2 its bottom-right one.
        EXPECT_NEAR(v[0].position.x, c.expected.x, 1e-3f);
        EXPECT_NEAR(v[0].position.y, c.expected.y, 1e-3f);
        EXPECT_NEAR(v[2].position.x, c.expected.x + c.expected.width, 1e-3f);
        EXPECT_NEAR(v[2].position.y, c.expected.y + c.expected.height, 1e-3f);
    }
    // An empty bar adds no quad at all, not one of zero width.
    bar->fillAmount = 0;
    Canvas2D canvas;
    canvas.begin(800, 480);
    ui().drawTo(canvas, CanvasLayout::forScreen(800, 480));
    EXPECT_EQ(canvas.quadCount(), 0);
}

TEST_F(UiTest, SlicedSpritesKeepTheirCornersAndPanelsDrawRounded) {
    auto texture = std::make_shared<Texture>(40, 40);
    GameObject* o = GameObject::create("Frame");
    Image* image = o->addComponent<Image>();
    image->rect = Rect2D{0, 0, 400, 100};
    image->type = Image::Type::Sliced;
    image->sprite = Sprite::sliced(texture, 10, 2); // corners of 5 canvas units
    frame();
    Canvas2D canvas;
    canvas.begin(1600, 960);
    ui().drawTo(canvas, CanvasLayout::forScreen(1600, 960));
    // Three rows of three cells: four corners, four edges and the middle.
    ASSERT_EQ(canvas.quadCount(), 9);
    // The first cell is the top-left corner: 5 units, 10 pixels at twice the canvas size.
    EXPECT_NEAR(canvas.vertices()[2].position.x, 10, 1e-3f);
    // The corner covers 10 of the texture's 40 pixels, so its uv ends at 0.25 whatever the screen
    // scale.
    EXPECT_NEAR(canvas.vertices()[2].uv.x, 0.25f, 1e-4f);

    // The frame image has to be gone before the panel is drawn, or its quads would be counted with
    // the panel's.
    GameObject::destroy(o);
    frame();
    Panel* p = GameObject::create("Panel")->addComponent<Panel>();
    p->rect = Rect2D{100, 100, 200, 100};
    p->cornerRadius = 12;
    frame();
    Canvas2D second;
    second.begin(800, 480);
    ui().drawTo(second, CanvasLayout::forScreen(800, 480));
    EXPECT_EQ(second.quadCount(), 9) << "a rounded panel is a sliced rounded sprite";
    ASSERT_FALSE(second.batches().empty());
    // The first batch carries the rounded shape's texture; its alpha makes the corners round.
    const Texture* shape = second.batches()[0].texture;
    ASSERT_NE(shape, nullptr);
    EXPECT_LT(shape->getPixel(0, 0).a, 0.01f) << "transparent corner";
    EXPECT_GT(shape->getPixel(shape->width() / 2, shape->height() / 2).a, 0.99f) << "solid middle";
}

// A software rasteriser pays for every pixel a quad covers, clear or hidden.
TEST_F(UiTest, PanelsLeaveOutTheMiddlesNobodyCanSee) {
    Panel* p = GameObject::create("Panel")->addComponent<Panel>();
    p->rect = Rect2D{100, 100, 200, 100};
    p->cornerRadius = 12;
    struct Case {
        float fillAlpha;
        float borderWidth;
        float shadowAlpha;
        Vec2 shadowOffset;
        int quads;
    };
    // A sliced shape costs 9 quads, or 8 without its middle. Fill, outline and shadow thus add up
    // to 9 + 8 + 8 = 25, or to 9 + 8 + 9 = 26 when the shadow's middle has to be drawn.
    const Case cases[] = {
        {0.95f, 0, 0, {0, 0}, 9},      // fill only
        {0.95f, 2, 0, {0, 0}, 17},     // + an outline: its clear middle is left out
        {0.95f, 2, 0.5f, {0, 6}, 25},  // + a shadow whose middle the fill hides
        {0.5f, 2, 0.5f, {0, 6}, 26},   // see-through fill: the shadow's middle shows
        {0.95f, 2, 0.5f, {0, 30}, 26}, // shadow offset past the corner: its middle shows
    };
    // One panel serves all cases, so each turn sets every field that the cases vary.
    for (const Case& c : cases) {
        p->color = Color{0.1f, 0.1f, 0.1f, c.fillAlpha};
        p->borderWidth = c.borderWidth;
        p->borderColor = Color{0, 1, 1, 1};
        p->shadowColor = Color{0, 0, 0, c.shadowAlpha};
        p->shadowOffset = c.shadowOffset;
        frame();
        Canvas2D canvas;
        canvas.begin(800, 480);
        ui().drawTo(canvas, CanvasLayout::forScreen(800, 480));
        EXPECT_EQ(canvas.quadCount(), c.quads)
            << "fill " << c.fillAlpha << ", border " << c.borderWidth << ", shadow " << c.shadowAlpha;
    }
}

TEST_F(UiTest, LongTextShrinksToFitItsRectangle) {
    Text* t = GameObject::create("Text")->addComponent<Text>();
    t->rect = Rect2D{0, 0, 60, 30};
    t->fontSize = 20;
    t->text = "A RATHER LONG CAPTION";
    frame();
    Canvas2D canvas;
    canvas.begin(800, 480);
    Painter painter(canvas, ui());
    // With the identity transform one canvas unit is one pixel, so the size is measured unscaled.
    canvas.setTransform(Mat4(1.0f));
    float fitted = t->fittedSize(painter, 60);
    EXPECT_LT(fitted, 20);
    // The floor is half of the fontSize of 20, so a caption that is too long even at 10 is not
    // shrunk further.
    EXPECT_GE(fitted, 10) << "never below half";
    t->text = "OK";
    // Fitting shrinks but does not enlarge: a short text keeps its fontSize. The new text counts
    // without a frame in between.
    EXPECT_FLOAT_EQ(t->fittedSize(painter, 60), 20);
}

TEST_F(UiTest, BehavioursRunAfterTheGuiPass) {
    struct Gui : Component {
        // Starts at -1 so that it matches no frame before onGUI has run.
        long lastGui = -1;
        void onGUI() override { lastGui = Time::frameCount(); }
    };
    struct Late : UiBehaviour {
        Gui* gui = nullptr;
        int sawGuiFirst = 0;
        void onUiPass() override {
            // Equal numbers mean onGUI has already run in this frame. If the UI pass came first,
            // lastGui would still hold the previous frame's number and the count would stay
            // behind.
            if (gui->lastGui == Time::frameCount()) ++sawGuiFirst;
        }
    };
    GameObject* o = GameObject::create("Probe");
    Late* late = o->addComponent<Late>(); // created first, runs last all the same
    late->gui = o->addComponent<Gui>();
    // This test builds no widget and does not call ui(), so it installs the UI system itself.
    UiSystem::install(engine);
    frames(3);
    // One count for each of the three frames, so the order has to hold from the first frame on.
    EXPECT_EQ(late->sawGuiFirst, 3);
}
