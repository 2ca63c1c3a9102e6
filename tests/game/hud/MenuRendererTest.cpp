/*
 * Checks the HUD as a whole: how its 800 × 480 canvas is stretched to the screen, what the back
 * key does, and when pages and key touch zones are present. Drawing sets the GUI matrix and the
 * touch zones, so tests run a frame or a pass before reading them. Where a test needs a pause, a
 * win or a loss, it forces the static race state directly.
 */
#include "game/hud/HudFixture.h"

using namespace nc;
using namespace nc::test;

TEST_F(HudTest, CanvasFillsTheScreenAndTouchesMapBack) {
    startHud();
    struct Case {
        int w, h;
        float sx, sy;
    };
    // The axes scale separately: 1280 / 800 = 1.6 but 720 / 480 = 1.5, so other proportions
    // stretch the picture. SCALE holds the inverses, which turn screen pixels into canvas units.
    for (Case c : {Case{1600, 960, 2.0f, 2.0f}, Case{1280, 720, 1.6f, 1.5f}, Case{800, 480, 1, 1}}) {
        in().setScreenSize(c.w, c.h);
        gui::Recording rec;
        frame();
        const Mat4& m = gui::matrix();
        EXPECT_FLOAT_EQ(m[0][0], c.sx) << c.w;
        EXPECT_FLOAT_EQ(m[1][1], c.sy) << c.w;
        EXPECT_EQ(m[3], Vec4(0, 0, 0, 1)) << "no translation";
        EXPECT_FLOAT_EQ(MenuRenderer::SCALE.x, 1 / c.sx);
        EXPECT_FLOAT_EQ(MenuRenderer::SCALE.y, 1 / c.sy);
        // The screen centre is the canvas centre, both ways.
        Vec2 centre = MenuRenderer::toCanvas(Vec2(c.w / 2.0f, c.h / 2.0f));
        EXPECT_FLOAT_EQ(centre.x, 400);
        EXPECT_FLOAT_EQ(centre.y, 240);
        auto banner = rec.withTexture(hud->topMenu.get());
        ASSERT_EQ(banner.size(), 1u);
        EXPECT_FLOAT_EQ(banner[0].screen.x + banner[0].screen.width / 2, c.w / 2.0f);
        EXPECT_FLOAT_EQ(banner[0].screen.y, 0);
    }
    // Screen positions count from the bottom edge.
    EXPECT_EQ(MenuRenderer::toCanvas(Vec2(0, 0)), Vec2(0, 480));
}

TEST_F(HudTest, BackKeyPausesARunningRaceOnly) {
    startHud();
    in().tapKey(Key::Escape);
    frames(2);
    EXPECT_EQ(Game::GameState(), Game::PAUSE);
    EXPECT_TRUE(game->PausedWindow->activeSelf());
}

TEST_F(HudTest, BackKeyDuringTheCountdownDoesNothing) {
    start();
    dressHud();
    ASSERT_EQ(Game::GameState(), Game::START);
    in().tapKey(Key::Escape);
    frames(3);
    EXPECT_EQ(Game::GameState(), Game::START);
    EXPECT_FALSE(game->PausedWindow->activeSelf());
}

TEST_F(HudTest, NothingIsDrawnUnderThePauseAndResultScreens) {
    startHud();
    // A lambda rather than a stored value, because the zone has to be read again after each frame.
    const auto& zone = [] { return Input::system()->state().virtualTouchZone(VirtualTouch::Brake); };
    EXPECT_FALSE(pass().empty());
    EXPECT_FALSE(zone().empty());
    for (Game::GAME_STATE state : {Game::PAUSE, Game::WIN, Game::LOSE}) {
        Game::gameState = state;
        // Records a whole frame instead of one HUD pass, so GUI drawing by other objects would
        // show up too.
        gui::Recording rec;
        frame();
        EXPECT_TRUE(rec.calls().empty()) << state;
        EXPECT_TRUE(zone().empty()) << "the brake key touches nothing under a window";
    }
}

TEST_F(HudTest, KeyTouchZonesFollowTheLayout) {
    in().setScreenSize(1600, 960);
    startHud();
    frame();
    const InputState& st = Input::system()->state();
    ScreenRect brake = st.virtualTouchZone(VirtualTouch::Brake);
    ScreenRect nitro = st.virtualTouchZone(VirtualTouch::Nitro);
    // Canvas (0, 200, 300, 240) and (560, 200, 300, 240), doubled, from the bottom edge.
    EXPECT_FLOAT_EQ(brake.x, 0);
    // The zone ends at canvas y 200 + 240 = 440, which is 40 above the bottom edge; doubled, that
    // is 80. The nitro zone reaches to 560 + 300 = 860, past the canvas width of 800.
    EXPECT_FLOAT_EQ(brake.y, 80);
    EXPECT_FLOAT_EQ(brake.width, 600);
    EXPECT_FLOAT_EQ(brake.height, 480);
    EXPECT_FLOAT_EQ(nitro.x, 1120);
    EXPECT_FLOAT_EQ(nitro.width, 600);
}

TEST_F(HudTest, PagesAreMadeControlsFirstWithTheRaceTheyShow) {
    startHud();
    ASSERT_TRUE(hud->isMiniMapReady());
    EXPECT_EQ(page().carManager, cm);
    gui::Recording rec;
    hud->onGUI();
    // The controls page draws first: its minimap before the information page's banner.
    ASSERT_GE(rec.calls().size(), 2u);
    EXPECT_EQ(rec.calls()[0].texture, hud->miniMap.get());
}

TEST_F(HudTest, HudWithoutArtOrControllerStillRuns) {
    start();
    MenuRenderer* bare = game->menuRenderer;
    bare->game = nullptr; // the scene forgot it: the HUD finds "GameManager"
    LogCapture log;
    bare->initMiniMap();
    EXPECT_EQ(bare->game, game);
    gui::Recording rec;
    bare->onGUI();
    EXPECT_FALSE(rec.texts().empty()) << "labels still show";
    // An image that was not supplied has to be skipped, not drawn with a null texture.
    EXPECT_TRUE(rec.withTexture(nullptr).empty());
}
