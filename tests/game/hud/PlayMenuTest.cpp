/*
 * Plays the on-screen race controls with scripted fingers, mouse and keys, and checks what reaches
 * the race data, the car and the game state. Positions are written in canvas units and turned into
 * screen pixels; the next frame carries them through the input system to the controls page. Brake
 * and nitro react in that frame, while the respawn and pause buttons act after a delay, so their
 * tests step about twenty frames. Drawing also changes the race: a pass can lift a fallen car or
 * stop one on its roof.
 */
#include "game/hud/HudFixture.h"

using namespace nc;
using namespace nc::test;

namespace {

// The screen is twice the canvas, so a touch that missed the conversion would land elsewhere:
// canvas (100, 300) is screen (200, 360). The screen size must be set before any touch, because
// screenOf() reads it when called.
struct PlayMenuTest : HudTest {
    void SetUp() override {
        HudTest::SetUp();
        in().setScreenSize(1600, 960); // touches go through the canvas conversion
        startHud();
        data->setNitroBar(50);
    }
    void touchBegin(int finger, Vec2 canvas) { in().touchBegin(finger, screenOf(canvas)); }
};

} // namespace

TEST_F(PlayMenuTest, TouchesBeginningInTheZones) {
    struct Case {
        Vec2 at; // canvas
        bool brake, nitro;
    };
    // The brake zone covers x 0 to 300 and the nitro zone starts at x 560, both from y 200 to 440.
    // Several points sit just inside or outside these edges.
    const Case cases[] = {
        {{100, 300}, true, false},  {{700, 300}, false, true}, {{400, 300}, false, false},
        {{100, 150}, false, false}, {{299, 439}, true, false}, {{301, 300}, false, false},
        {{560, 200}, false, true},  {{799, 439}, false, true}, {{555, 300}, false, false},
        {{100, 445}, false, false}, // the zones stop 40 units above the bottom edge
    };
    for (const Case& c : cases) {
        // Nitro outlives the touch that started it, so without this reset a case would inherit it
        // from the one before. The charge is set afterwards, because settle() runs two frames of
        // its own.
        settle();
        data->setNitroBar(50);
        touchBegin(0, c.at);
        frame();
        EXPECT_EQ(cm->isBrake, c.brake) << c.at.x << "," << c.at.y;
        EXPECT_EQ(data->isBrake, c.brake) << "the car brakes too";
        EXPECT_EQ(data->IsNitroUsing(), c.nitro) << c.at.x << "," << c.at.y;
        in().touchEnd(0);
        frame();
        EXPECT_FALSE(cm->isBrake) << "lifting releases the brake";
        EXPECT_EQ(data->IsNitroUsing(), c.nitro) << "lifting the nitro finger does not end it";
    }
}

TEST_F(PlayMenuTest, BrakeHeldWhileNitroIsTapped) {
    touchBegin(0, {100, 300});
    frame();
    ASSERT_TRUE(cm->isBrake);
    touchBegin(1, {700, 300});
    frame();
    EXPECT_TRUE(data->IsNitroUsing()) << "nitro with the brake finger still down";
    EXPECT_TRUE(cm->isBrake);
    // Finger 0 is still on the brake here: the release is not tied to the finger that pressed.
    in().touchEnd(1);
    frame();
    EXPECT_FALSE(cm->isBrake) << "lifting the nitro finger releases the brake";
    EXPECT_FALSE(data->isBrake);
    EXPECT_TRUE(data->IsNitroUsing());
    // Touching the brake again switches the nitro off.
    touchBegin(2, {100, 300});
    frame();
    EXPECT_TRUE(cm->isBrake);
    EXPECT_FALSE(data->IsNitroUsing());
}

TEST_F(PlayMenuTest, NitroNeedsTenChargeAndSlidingIntoAZoneDoesNothing) {
    data->setNitroBar(9);
    touchBegin(0, {700, 300});
    frame();
    EXPECT_FALSE(data->IsNitroUsing());
    // Also lifts finger 0, so the next touchBegin() with it is a new touch.
    settle();
    data->setNitroBar(50);
    touchBegin(0, {400, 300});
    frame();
    // The zones react to where a touch begins, so dragging one finger through both must start
    // neither action.
    in().touchMove(0, screenOf({100, 300}));
    frame();
    in().touchMove(0, screenOf({700, 300}));
    frame();
    EXPECT_FALSE(cm->isBrake);
    EXPECT_FALSE(data->IsNitroUsing());
}

TEST_F(PlayMenuTest, NoBrakeOrNitroDuringTheCountdown) {
    Game::gameState = Game::START;
    touchBegin(0, {100, 300});
    touchBegin(1, {700, 300});
    frame();
    EXPECT_FALSE(cm->isBrake);
    EXPECT_FALSE(data->IsNitroUsing());
}

// A click is down in the next frame and up in the one after, so the brake is held for a single
// frame.
TEST_F(PlayMenuTest, MouseActsAsOneFinger) {
    in().click(screenOf({100, 300}));
    frame();
    EXPECT_TRUE(cm->isBrake);
    frame();
    EXPECT_FALSE(cm->isBrake) << "released on the button's release";
    in().click(screenOf({700, 300}));
    frame();
    EXPECT_TRUE(data->IsNitroUsing());
}

TEST_F(PlayMenuTest, BrakeAndNitroKeysTouchTheZones) {
    frame(); // the zones are set from this pass's layout
    in().pressKey(Key::DownArrow);
    frame();
    EXPECT_TRUE(cm->isBrake);
    in().releaseKey(Key::DownArrow);
    frame();
    EXPECT_FALSE(cm->isBrake);
    in().pressKey(Key::W);
    frame();
    EXPECT_TRUE(data->IsNitroUsing());
}

TEST_F(PlayMenuTest, IndicatorsShowBrakeAndNitro) {
    auto idle = pass();
    EXPECT_EQ(countTexture(idle, hud->brakeUp), 1);
    EXPECT_EQ(countTexture(idle, hud->nitroUp), 1);
    cm->isBrake = true;
    data->activateNitro(true);
    auto busy = pass();
    EXPECT_EQ(countTexture(busy, hud->brakeDown), 1);
    EXPECT_EQ(countTexture(busy, hud->nitroDown), 1);
    EXPECT_EQ(countTexture(busy, hud->brakeUp), 0);
    auto brake = std::find_if(busy.begin(), busy.end(),
                              [&](const auto& c) { return c.texture == hud->brakeDown.get(); });
    EXPECT_FLOAT_EQ(brake->rect.x, 10);
    EXPECT_FLOAT_EQ(brake->rect.y, 330);
}

TEST_F(PlayMenuTest, CarBelowTheWorldIsPutBackInThePassEvenBeforeTheStart) {
    for (Game::GAME_STATE state : {Game::RUNNING, Game::START}) {
        Game::gameState = state;
        // At -60 the car is below the limit, at -49 above it. The rescue has to happen in pass()
        // itself, as no frame is run.
        car->transform().setPosition(Vec3(150, -60, 100));
        pass();
        EXPECT_GT(car->transform().position().y, -50) << state;
        EXPECT_FALSE(player->isStuck);
    }
    car->transform().setPosition(Vec3(150, -49, 100));
    pass();
    EXPECT_FLOAT_EQ(car->transform().position().y, -49) << "above the limit it stays";
}

TEST_F(PlayMenuTest, RespawnButtonWhenStuckWrongWayOrOnTheRoof) {
    struct Case {
        const char* what;
        bool stuck, wrongWay, roof;
        bool shown, stopped;
    };
    const Case cases[] = {
        {"upright and fine", false, false, false, false, false},
        {"stuck", true, false, false, true, false},
        {"wrong way", false, true, false, true, false},
        {"on its roof", false, false, true, true, true},
    };
    for (const Case& c : cases) {
        player->isStuck = c.stuck;
        hud->setIsWrongWay(c.wrongWay);
        // A half turn about z points the car's up axis at the ground; Quat(1, 0, 0, 0) is no
        // rotation.
        car->transform().setRotation(c.roof ? math::angleAxis(180, Vec3(0, 0, 1)) : Quat(1, 0, 0, 0));
        // Gives the pass a motion to stop. Being on the roof zeroes it, while being stuck or
        // driving the wrong way leaves it alone.
        body->setVelocity(Vec3(3, 1, 0));
        auto calls = pass();
        EXPECT_EQ(countTexture(calls, hud->respawnUp), c.shown ? 1 : 0) << c.what;
        EXPECT_EQ(body->velocity() == Vec3(0.0f), c.stopped) << c.what;
    }
    const Rect2D& bound = page().respawnButton->bound;
    EXPECT_FLOAT_EQ(bound.x, 360); // (800 - 80) / 2
    EXPECT_FLOAT_EQ(bound.y, 350);
}

TEST_F(PlayMenuTest, RespawnPressActsOnlyWhileTheRaceRuns) {
    // On its roof during the countdown: the press shows, the action does nothing.
    car->transform().setRotation(math::angleAxis(180, Vec3(0, 0, 1)));
    Game::gameState = Game::START;
    // Centre of the 80 unit button whose corner is at (360, 350).
    Vec2 centre(400, 390);
    in().tap(0, screenOf(centre));
    gui::Recording rec;
    frames(3);
    EXPECT_TRUE(page().respawnButton->isClicked);
    EXPECT_FALSE(rec.withTexture(hud->respawnDown.get()).empty()) << "the pressed image shows";
    // With the three frames above this outlasts the delay, so the click has run its course and the
    // race state alone kept the car in place.
    frames(20);
    EXPECT_FALSE(page().respawnButton->isClicked);
    EXPECT_FLOAT_EQ(car->transform().position().y, 0) << "not moved";

    Game::gameState = Game::RUNNING;
    in().tap(0, screenOf(centre));
    // Two frames for the tap and about 16 draws of delay leave a few frames in which the car can
    // move after being placed, which the height tolerance below allows for.
    frames(22);
    EXPECT_GT(car->transform().up().y, 0.9f) << "back on its wheels";
    EXPECT_NEAR(car->transform().position().y, 2, 0.5f) << "2 m above the previous waypoint";
}

TEST_F(PlayMenuTest, PauseButtonPausesAfterItsDelay) {
    Vec2 centre(50 + 24, 10 + 24);
    in().tap(0, screenOf(centre));
    frames(3);
    EXPECT_EQ(Game::GameState(), Game::RUNNING) << "the pressed image shows first";
    EXPECT_TRUE(page().pauseButton->isClicked);
    frames(20);
    EXPECT_EQ(Game::GameState(), Game::PAUSE);
}

TEST_F(PlayMenuTest, MinimapProjectsWorldXToTheRightAndZUp) {
    // The minimap is 150 × 75 at (530, 100); the world runs to (1000, 500).
    struct Case {
        Vec3 world;
        Vec2 dot;
    };
    // A point maps to 530 + x × 150 / 1000 and 175 - z × 75 / 500. For x 500 and z 250 that is 530
    // + 75 = 605 and 175 - 37.5 = 137.5. Nothing is clamped, as the last case shows.
    const Case cases[] = {
        {{0, 0, 0}, {530, 175}},       // bottom-left corner
        {{1000, 40, 500}, {680, 100}}, // top-right corner, height ignored
        {{500, -3, 250}, {605, 137.5f}},
        {{2000, 0, 1000}, {830, 25}}, // beyond worldEnd: outside the minimap
    };
    EXPECT_FLOAT_EQ(page().tempWidth, 0.15f);
    EXPECT_FLOAT_EQ(page().tempHeight, 0.15f);
    for (const Case& c : cases) {
        Vec2 p = page().minimapPoint(c.world);
        EXPECT_FLOAT_EQ(p.x, c.dot.x);
        EXPECT_FLOAT_EQ(p.y, c.dot.y);
    }
    // Every car gets a dot: the player's first, then each opponent's.
    car->transform().setPosition(cases[2].world);
    for (int k = 0; k < 2; ++k) {
        GameObject* rival = GameObject::create("Enemy_" + std::to_string(k + 1));
        rival->transform().setPosition(cases[k].world);
        cm->carList.push_back(rival);
    }
    auto calls = pass();
    std::vector<const gui::DrawCall*> dots;
    for (const auto& d : calls)
        if (d.texture == hud->playerIndicator.get() || d.texture == hud->enemyIndicator.get())
            dots.push_back(&d);
    ASSERT_EQ(dots.size(), 3u);
    EXPECT_EQ(dots[0]->texture, hud->playerIndicator.get());
    // In drawing order: the player's car stands at cases[2], the rivals at cases[0] and cases[1].
    // The corner of a dot, not its centre, lies on the projected point.
    const Vec2 expected[3] = {cases[2].dot, cases[0].dot, cases[1].dot};
    for (int k = 0; k < 3; ++k) {
        EXPECT_FLOAT_EQ(dots[k]->rect.x, expected[k].x);
        EXPECT_FLOAT_EQ(dots[k]->rect.y, expected[k].y);
        EXPECT_FLOAT_EQ(dots[k]->rect.width, 4);
        EXPECT_FALSE(dots[k]->clipped) << "dots are not clipped to the minimap";
    }
    EXPECT_EQ(calls[0].texture, hud->miniMap.get());
    EXPECT_FLOAT_EQ(calls[0].rect.width, 150);
}

TEST_F(PlayMenuTest, MissingWorldEndKeepsTheDotsInTheCorner) {
    map->worldEnd = nullptr;
    LogCapture log;
    // The map scales are worked out here, so it has to run again after worldEnd is cleared. The
    // point (300, 0, 200) then lands where the world origin does.
    hud->initMiniMap();
    EXPECT_TRUE(log.contains("worldEnd"));
    EXPECT_EQ(page().minimapPoint(Vec3(300, 0, 200)), Vec2(530, 175));
    pass(); // and nothing breaks
}
