/*
 * Runs an Animator on a panel through whole engine frames and checks where its poses put the
 * widget, then checks how sibling buttons share one spot and how a tint colours them. A test sets
 * the "Index" parameter, which picks a pose from the states map, and then runs frames for the move
 * to play. The move changes the panel's rect and sorting order and the alpha of a child panel used
 * as overlay. Time advances by a fixed step, so frame counts stand for durations.
 */
#include "engine/core/Core.h"
#include "engine/input/Input.h"
#include "engine/ui/Ui.h"

#include <gtest/gtest.h>

using namespace nc;
using namespace nc::ui;

namespace {

// At this step 6 frames are 0.1 s and 30 are 0.5 s, longer than the 0.3 s move set up below.
constexpr float DT = 1.0f / 60.0f;

struct AnimatorTest : ::testing::Test {
    Engine engine;
    Panel* panel = nullptr;
    Panel* shade = nullptr;
    Animator* animator = nullptr;

    void SetUp() override {
        installInput(engine, true);
        GameObject* o = GameObject::create("Card");
        panel = o->addComponent<Panel>();
        panel->rect = Rect2D{0, 0, 100, 100};
        shade = GameObject::create("Shade", o)->addComponent<Panel>();
        shade->color.a = 0;
        animator = o->addComponent<Animator>();
        animator->overlay = shade;
        animator->duration = 0.3f;
        // A pose holds the position, overlay alpha, entry offset and sorting order, in that order.
        // States 0 and 3 upward have no pose.
        animator->states[1] = AnimatorPose{Vec2(10, 20), 0.5f, Vec2(-50, 0), 1};
        animator->states[2] = AnimatorPose{Vec2(300, 0), 0.0f, Vec2(0.0f), 2};
        frames(1);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            engine.runFrame(DT);
    }
    // Reads the rect the Animator itself writes, so a jump shows at once, without a frame in
    // between.
    Vec2 at() const { return Vec2(panel->rect.x, panel->rect.y); }
};

// Three widgets side by side on one parent, for the drawing order.
struct SiblingOrderTest : ::testing::Test {
    Engine engine;
    void SetUp() override { installInput(engine, true); }
};

} // namespace

TEST_F(AnimatorTest, AStateChangeEasesTheWidgetToItsPoseInTheDuration) {
    animator->setInteger("Index", 2);
    frames(1);
    animator->setInteger("Index", 1);
    EXPECT_TRUE(animator->isMoving());
    Vec2 start = at();
    frames(6); // 0.1 s
    Vec2 mid = at();
    EXPECT_LT(mid.x, start.x);
    EXPECT_GT(mid.x, 10);
    EXPECT_GT(mid.x - 10, 0.0f);
    // A third of the duration has passed, yet more than half of the way to x = 10 must be covered.
    EXPECT_LT(mid.x - 10, (start.x - 10) * 0.5f) << "fast out, slow in";
    EXPECT_GT(shade->color.a, 0);
    EXPECT_EQ(panel->sortingOrder, 1 + Animator::MOVING_ORDER) << "drawn over still siblings while it moves";
    // With the 6 frames before, this makes 26, about 0.43 s, so the move is over.
    frames(20);
    EXPECT_FALSE(animator->isMoving());
    EXPECT_FLOAT_EQ(at().x, 10);
    EXPECT_FLOAT_EQ(at().y, 20);
    EXPECT_FLOAT_EQ(shade->color.a, 0.5f);
    EXPECT_EQ(panel->sortingOrder, 1);
}

TEST_F(AnimatorTest, AWidgetJustShownEntersFromItsStatesOffset) {
    // Going inactive and active again makes the next state change an entry instead of a move from
    // the old place.
    panel->gameObject()->setActive(false);
    panel->gameObject()->setActive(true);
    animator->setInteger("Index", 1);
    // No frame has run since setInteger: the pose's 10 plus its offset of -50 gives -40 straight
    // away.
    EXPECT_FLOAT_EQ(at().x, -40) << "placed at the entry point, not where it was hidden";
    frames(30);
    EXPECT_FLOAT_EQ(at().x, 10);
    // Shown again and given a state without an offset: placed at once.
    panel->gameObject()->setActive(false);
    panel->gameObject()->setActive(true);
    animator->setInteger("Index", 2);
    EXPECT_FLOAT_EQ(at().x, 300);
    EXPECT_FALSE(animator->isMoving());
}

TEST_F(AnimatorTest, ParametersAreKeptAndValuesWithoutAStateLeaveTheWidget) {
    EXPECT_EQ(animator->getInteger("Index"), 0);
    EXPECT_EQ(animator->getInteger("Speed"), 0);
    animator->setInteger("Index", 2);
    frames(30);
    // Neither 0 nor 7 has a pose, so both values are stored while the widget stays at state 2's x
    // of 300.
    animator->setInteger("Index", 0);
    animator->setInteger("Speed", 7);
    frames(30);
    EXPECT_EQ(animator->getInteger("Index"), 0);
    EXPECT_EQ(animator->getInteger("Speed"), 7);
    EXPECT_FLOAT_EQ(at().x, 300);
}

TEST_F(AnimatorTest, TimeScaleZeroHoldsTheMove) {
    animator->setInteger("Index", 2);
    frames(1);
    animator->setInteger("Index", 1);
    Time::setTimeScale(0);
    // Half a second of frames would finish the move if it ran on unscaled time.
    frames(30);
    EXPECT_TRUE(animator->isMoving());
    Time::setTimeScale(1);
    frames(30);
    EXPECT_FALSE(animator->isMoving());
}

TEST_F(SiblingOrderTest, HigherOrdersDrawAndTakePointersAboveLowerOnes) {
    GameObject* root = GameObject::create("Root");
    root->addComponent<Panel>()->rect = Rect2D{0, 0, 800, 480};
    int clicks[3] = {0, 0, 0};
    Button* buttons[3];
    for (int i = 0; i < 3; ++i) {
        // Not "B" + std::to_string(i): GCC 12's -Wrestrict misfires on it once optimised.
        GameObject* o = GameObject::create(std::string("B").append(std::to_string(i)), root);
        Image* body = o->addComponent<Image>();
        body->rect = Rect2D{100, 100, 200, 100}; // all on the same spot
        buttons[i] = o->addComponent<Button>();
        buttons[i]->onClick = [&clicks, i] { ++clicks[i]; };
    }
    engine.runFrame(DT);
    UiSystem* ui = UiSystem::get();
    EXPECT_EQ(ui->widgetAt(Vec2(150, 150)), buttons[2]) << "the last sibling on top";
    buttons[0]->gameObject()->getComponent<Image>()->sortingOrder = 5;
    engine.runFrame(DT);
    EXPECT_EQ(ui->widgetAt(Vec2(150, 150)), buttons[0]);
    // Buttons 0 and 1 now tie at 5, and the later sibling wins.
    buttons[1]->gameObject()->getComponent<Image>()->sortingOrder = 5;
    engine.runFrame(DT);
    EXPECT_EQ(ui->widgetAt(Vec2(150, 150)), buttons[1]) << "equal orders keep the sibling order";
}

TEST_F(SiblingOrderTest, AButtonsTintShadesEveryLook) {
    GameObject* o = GameObject::create("Mode");
    Image* body = o->addComponent<Image>();
    body->rect = Rect2D{0, 0, 100, 50};
    Button* b = o->addComponent<Button>();
    b->targetGraphic = body;
    b->normal.color = Color{1, 1, 1, 1};
    b->disabled.color = Color{0.5f, 0.5f, 0.5f, 1};
    b->tint = Color{0.5f, 0.25f, 1, 1};
    engine.runFrame(DT);
    EXPECT_EQ(body->color, (Color{0.5f, 0.25f, 1, 1}));
    b->interactable = false;
    engine.runFrame(DT);
    // The tint multiplies the look's colour channel by channel: 0.5 * 0.5, 0.25 * 0.5 and 1 * 0.5.
    EXPECT_EQ(body->color, (Color{0.25f, 0.125f, 0.5f, 1}));
}
