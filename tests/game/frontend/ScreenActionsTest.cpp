/*
 * Checks what the buttons on the won, lost and pause screens do, and how Escape pauses and resumes
 * a race. A click runs inside an engine frame; leaving sets the time scale back to 1, flushes the
 * preference store and then changes scene, either through the loading window or by an immediate
 * load. The fixture starts each test in a race scene that is built but not running, so tests that
 * need a running race unload it, call startRace and build the screens again.
 */
#include "game/frontend/ScreensFixture.h"

using namespace nc;
using namespace nc::test;

namespace {

// The integer value goes into the trace text and the store keys below, so a failure names its
// screen by number.
enum class ScreenKind { Won, Lost, Paused };

struct ScreenActionsTest : ScreensTest {
    void SetUp() override {
        ScreensTest::SetUp();
        buildScene();
        buildScreens();
        engine->runFrame(FRAME);
    }
    // Goes through the frame probe, so that an immediate load requested by the click is carried
    // out by the end of that same frame.
    void click(ScreenKind kind, const std::string& action) {
        inFrame([&] {
            switch (kind) {
            case ScreenKind::Won:
                won->OnClick(action);
                break;
            case ScreenKind::Lost:
                lost->OnClick(action);
                break;
            case ScreenKind::Paused:
                paused->OnClick(action);
                break;
            }
        });
    }
    // Frames until the scene has changed (or a few more than a load takes).
    void settle() {
        for (int i = 0; i < 5; ++i)
            engine->runFrame(FRAME);
    }
};

} // namespace

TEST_F(ScreenActionsTest, EveryWayOutRestoresTimeFlushesAndReachesItsScene) {
    struct Case {
        ScreenKind screen;
        const char* action;
        bool byWindow; // a loading-window change (else an immediate load)
        const char* scene;
    };
    const Case cases[] = {
        {ScreenKind::Won, "NEXT", false, "CareerMod"},     {ScreenKind::Won, "RESTART", true, "SLevel_3"},
        {ScreenKind::Won, "HOME", true, "MainMenu"},       {ScreenKind::Lost, "NEXT", true, "CareerMod"},
        {ScreenKind::Lost, "RESTART", true, "SLevel_3"},   {ScreenKind::Lost, "HOME", true, "MainMenu"},
        {ScreenKind::Paused, "RESTART", true, "SLevel_3"}, {ScreenKind::Paused, "HOME", true, "MainMenu"},
    };
    registerScenes(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.action) + " on screen " + std::to_string(static_cast<int>(c.screen)));
        // Back in a race scene of our own for each case.
        engine->scenes().unloadActive();
        buildScene();
        buildScreens();
        engine->runFrame(FRAME);
        // RESTART takes its scene name from the selected map; NEVADA leads to SLevel_3.
        GameData::selectedMap = GameData::NEVADA;
        // Stands in for a race stopped by its result window. A way out that left the scale at 0
        // would leave the next scene frozen.
        Time::setTimeScale(0);
        // One key for each action and screen, because the keys flushed by earlier cases are still
        // in the file and would hide a missing flush.
        std::string marker = std::string("probe-") + c.action + std::to_string(static_cast<int>(c.screen));
        PreferenceStore::instance().setInt(marker, 1);
        click(c.screen, c.action);
        EXPECT_FLOAT_EQ(Time::timeScale(), 1);
        EXPECT_TRUE(fileHas(marker)) << "flushed before leaving";
        if (c.byWindow) {
            EXPECT_EQ(LoadingScreen::sceneName, c.scene);
            // The race scene has an empty name, so an empty string means that no change has
            // happened yet.
            EXPECT_EQ(sceneName(), "") << "still in the race while the window loads";
            EXPECT_TRUE(loading->activeSelf());
        } else {
            EXPECT_EQ(sceneName(), c.scene) << "an immediate load at the end of the frame";
        }
        settle();
        EXPECT_EQ(sceneName(), c.scene);
        EXPECT_NE(GameObject::find(std::string("Marker:") + c.scene), nullptr);
    }
}

TEST_F(ScreenActionsTest, OtherActionsDoNothing) {
    // Registered although nothing should load, so that a change started by mistake would show in
    // the scene name.
    registerScenes(true);
    struct Case {
        ScreenKind screen;
        const char* action;
    };
    // Some of these names are valid on another screen, such as RESUME on the lost screen or NEXT
    // on the pause screen; others differ only in case.
    const Case cases[] = {
        {ScreenKind::Won, "RATE"},    {ScreenKind::Won, "next"},    {ScreenKind::Lost, "RATE"},
        {ScreenKind::Lost, "RESUME"}, {ScreenKind::Paused, "RATE"}, {ScreenKind::Paused, "MORE"},
        {ScreenKind::Paused, "NEXT"}, {ScreenKind::Paused, "Home"}, {ScreenKind::Won, ""}};
    for (const Case& c : cases) {
        Time::setTimeScale(0);
        // One key is enough for all cases, since none of them may write the file.
        PreferenceStore::instance().setInt("untouched", 1);
        click(c.screen, c.action);
        settle();
        EXPECT_FLOAT_EQ(Time::timeScale(), 0) << c.action;
        EXPECT_FALSE(fileHas("untouched")) << c.action;
        EXPECT_FALSE(loading->activeSelf()) << c.action;
        EXPECT_FALSE(engine->quitRequested()) << c.action;
        EXPECT_EQ(sceneName(), "") << c.action;
    }
}

TEST_F(ScreenActionsTest, ResumeFlushesAndContinuesThePausedRace) {
    engine->scenes().unloadActive();
    startRace();
    // The windows made in SetUp went with the unloaded scene, and the new game object needs its
    // own.
    buildScreens();
    game->pauseGame();
    runFor(1.0f);
    ASSERT_FLOAT_EQ(Time::timeScale(), 0);
    PreferenceStore::instance().setInt("resumed", 1);
    click(ScreenKind::Paused, "RESUME");
    EXPECT_TRUE(fileHas("resumed"));
    EXPECT_EQ(Game::GameState(), Game::RUNNING);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1);
    EXPECT_FALSE(paused->gameObject()->activeSelf());
}

// Each tap must be used once: the HUD pauses and the pause screen resumes, and both listen to the
// same key. If both took one release, the race would end up back where it started.
TEST_F(ScreenActionsTest, EscapePausesTheRaceAndEscapeAgainResumesIt) {
    engine->scenes().unloadActive();
    startRace();
    buildScreens();
    Input::scripted().tapKey(Key::Escape);
    runFor(0.1f);
    ASSERT_EQ(Game::GameState(), Game::PAUSE) << "the release that pauses does not resume too";
    EXPECT_TRUE(paused->gameObject()->activeSelf());
    runFor(1.0f);
    Input::scripted().tapKey(Key::Escape);
    runFor(0.1f);
    EXPECT_EQ(Game::GameState(), Game::RUNNING) << "nor does the HUD pause again on the release that resumed";
    EXPECT_FALSE(paused->gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(Time::timeScale(), 1);
}

TEST_F(ScreenActionsTest, EscapeIsIgnoredWhileTheWindowChangesScene) {
    registerScenes(true);
    engine->scenes().unloadActive();
    startRace();
    buildScreens();
    game->pauseGame();
    runFor(1.0f);
    // The window is shown by hand and its load held off: the key alone is tested.
    LoadingScreen::sceneName = "";
    // With the loading window up a scene change counts as under way, and resuming now would set
    // the race going beneath it.
    loading->setActive(true);
    Input::scripted().tapKey(Key::Escape);
    runFor(0.1f);
    EXPECT_EQ(Game::GameState(), Game::PAUSE);
}
