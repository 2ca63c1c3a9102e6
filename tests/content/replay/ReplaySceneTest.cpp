/*
 * Runs a quick race on autopilot to its result screen, then checks that the recording made along
 * the way can be shown again. SetUp leaves the world frozen at the result; a test then starts
 * playback through the Replay button, or loads a copy of the recording as a scene of its own.
 * During playback the race's own cars are hidden and puppets stand in for them, placed from the
 * recording by the director's clock. The tests compare puppets, pickups and cameras with the
 * recorded data, then check that leaving restores what was there before.
 */
#include "content/SceneTestFixture.h"
#include "content/replay/ReplayCamera.h"
#include "content/replay/ReplayDirector.h"
#include "content/scenes/RaceScene.h"
#include "engine/core/Core.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "race/CarManager.h"
#include "race/CareerLevels.h"
#include "race/Game.h"
#include "race/GameData.h"
#include "race/ReplayRecorder.h"

#include <gtest/gtest.h>

using namespace nc;
using content::ReplayCamera;
using content::ReplayDirector;

namespace {

// A short race with two opponents, to its result screen.
struct ReplaySceneTest : test::SceneTest {
    ReplaySceneTest() : SceneTest({.tag = "replay", .seed = 21, .english = true, .autopilot = true}) {}

    Game* game() const { return engine->scenes().activeScene()->findComponent<Game>(); }
    ReplayDirector* director() const {
        return engine->scenes().activeScene()->findComponent<ReplayDirector>();
    }
    ReplayRecorder* recorder() const {
        return engine->scenes().activeScene()->findComponent<ReplayRecorder>();
    }
    // Anything but a win gives the failed window, so the answer means something only after SetUp
    // has seen the race end.
    GameObject* resultWindow() const {
        return Game::GameState() == Game::WIN ? game()->CompleteWindow : game()->FailedWindow;
    }

    // The two counts are written after applyQuickRace so that they stand whatever it sets, and
    // before loadScene, which starts the race with them.
    void SetUp() override {
        SceneTest::SetUp();
        CareerLevels::applyQuickRace(GameData::TOKYO, GameData::NORMAL);
        GameData::numberRaces = 1;
        GameData::numberEnemies = 2;
        ASSERT_TRUE(engine->scenes().loadScene("SLevel_0"));
        // The bound of 400 on the game clock ends the loop for a race that never finishes; the
        // assertion after it then fails instead of the test hanging.
        while (Time::time() < 400 && Game::GameState() != Game::WIN && Game::GameState() != Game::LOSE)
            engine->runFrame(FRAME);
        ASSERT_TRUE(Game::GameState() == Game::WIN || Game::GameState() == Game::LOSE);
        frames(60); // the result screen has frozen the world
        ASSERT_EQ(Time::timeScale(), 0.0f);
    }
    // Looks for the button under the window of the actual result, so it works after a win and
    // after a loss.
    void pressReplay() {
        ui::Button* b = button("Replay", resultWindow());
        ASSERT_NE(b, nullptr);
        ASSERT_TRUE(clickMiddle(b));
        ASSERT_TRUE(director()->playing());
    }
};

} // namespace

TEST_F(ReplaySceneTest, ReplayPlaysTheRaceWithItsCarsAndPickupsThenComesBack) {
    const Replay& race = *recorder()->replay();
    ASSERT_TRUE(recorder()->finished());
    // The player and the two opponents from SetUp: 1 + 2 = 3.
    EXPECT_EQ(race.cars.size(), 3u);
    EXPECT_EQ(race.result, Game::GameState() == Game::WIN ? Replay::WON : Replay::LOST);
    ASSERT_FALSE(race.pickups().empty()) << "the autopilot takes pickups on its way";

    pressReplay();
    EXPECT_FALSE(resultWindow()->activeSelf());
    EXPECT_EQ(Time::timeScale(), 1.0f);
    for (GameObject* car : game()->carManager->carList)
        EXPECT_FALSE(car->activeSelf()) << "the race's own cars make way";
    const auto& puppets = director()->puppets();
    ASSERT_EQ(puppets.size(), 3u);

    // The cars are where the race had them, whatever the frame time.
    for (float dt : {1.0f / 60, 1.0f / 23, 1.0f / 144}) {
        // Forty frames are about 0.67 s, 1.74 s and 0.28 s at the three rates. The poses are then
        // read at the director's own clock, so the comparison does not depend on how the time was
        // cut into frames.
        for (int i = 0; i < 40; ++i)
            engine->runFrame(dt);
        double t = director()->clock();
        for (int c = 0; c < 3; ++c)
            EXPECT_LT(glm::length(puppets[c].root->transform().position() - race.pose(c, t).position), 1e-3f);
    }
    // The first pickup taken is gone once its time has come, and not before.
    const Replay::Pickup first = race.pickups()[0];
    GameObject* copies = GameObject::find("ReplayPickups");
    ASSERT_NE(copies, nullptr);
    // The recorded index picks the child, so the copies must stand under their parent in the order
    // the recording numbers them.
    GameObject* copy = copies->transform().children()[first.index]->gameObject();
    // The clock is in seconds and the pickup time in milliseconds. Comparing two truths lets the
    // check hold whether the frames above stopped before the pickup, when the copy must show, or
    // after it, when it must be gone.
    EXPECT_EQ(copy->activeSelf(), director()->clock() * 1000 < first.ms);
    while (director()->clock() * 1000 < first.ms + 100)
        engine->runFrame(FRAME);
    EXPECT_FALSE(copy->activeSelf());

    // Escape goes back to the result screen with the race as it was left.
    Input::scripted().tapKey(Key::Escape);
    // The key is scripted input, so frames have to run before its effect can be seen.
    frames(2);
    EXPECT_FALSE(director()->playing());
    EXPECT_TRUE(resultWindow()->activeSelf());
    EXPECT_EQ(Time::timeScale(), 0.0f);
    for (GameObject* car : game()->carManager->carList)
        EXPECT_TRUE(car->activeSelf());
    EXPECT_EQ(GameObject::find("Replay_0"), nullptr);
}

TEST_F(ReplaySceneTest, SpeedPauseAndTheEndOfTheReplay) {
    pressReplay();
    ReplayDirector* d = director();
    frames(10);
    // Read before the speed changes, so the difference below holds only the 30 frames at double
    // speed.
    double t = d->clock();
    d->setSpeed(ReplayDirector::Speed::DOUBLE);
    frames(30);
    EXPECT_NEAR(d->clock() - t, 30 * 2 * FRAME, 1e-3);
    d->setSpeed(ReplayDirector::Speed::PAUSED);
    t = d->clock();
    frames(30);
    // Exact equality, since a paused clock must not creep at all.
    EXPECT_EQ(d->clock(), t);
    // Played to the end, it holds the last frame a moment and comes back by itself.
    d->setSpeed(ReplayDirector::Speed::DOUBLE);
    double length = recorder()->replay()->lengthMs() / 1000.0;
    // Ends when the director stops by itself; the time bound keeps a replay that never ends from
    // looping for good.
    while (d->playing() && Time::time() < 2000)
        engine->runFrame(FRAME);
    EXPECT_FALSE(d->playing());
    EXPECT_TRUE(resultWindow()->activeSelf());
    EXPECT_GT(length, 20.0);
}

TEST_F(ReplaySceneTest, TheChaseCameraFollowsThePlayerAndTracksideCamerasCutAsItPasses) {
    pressReplay();
    ReplayDirector* d = director();
    Camera* cam = game()->maincam;
    ReplayCamera* rc = cam->gameObject()->getComponent<ReplayCamera>();
    ASSERT_NE(rc, nullptr);
    ASSERT_GT(rc->stations().size(), 4u);
    frames(60);
    Transform& player = d->puppets()[0].root->transform();
    EXPECT_LT(glm::length(cam->transform().position() - player.position()), 12.0f);
    // A positive dot product means that the player is in front of the camera and not behind it.
    EXPECT_GT(glm::dot(cam->transform().forward(), player.position() - cam->transform().position()), 0.0f);

    d->toggleCamera();
    EXPECT_EQ(rc->mode, ReplayCamera::Mode::TRACKSIDE);
    std::vector<int> seen;
    d->setSpeed(ReplayDirector::Speed::DOUBLE);
    // Stops early if the replay ends, since the checks inside need a station in use.
    for (int i = 0; i < 900 && d->playing(); ++i) {
        engine->runFrame(FRAME);
        int s = rc->station();
        // Asserted before the value becomes an index: a negative station cast to size_t would
        // point far outside the list.
        ASSERT_GE(s, 0);
        EXPECT_EQ(cam->transform().position(), rc->stations()[static_cast<size_t>(s)]);
        // Notes only changes of station: 0 0 1 1 2 is kept as 0 1 2. A station used again later
        // counts as another cut.
        if (seen.empty() || seen.back() != s) seen.push_back(s);
    }
    EXPECT_GE(seen.size(), 3u) << "the cameras cut as the car goes round";
    EXPECT_LE(cam->fieldOfView, 60.0f);
}

// A replay file is shown in its city without a race, and BACK leads home.
TEST_F(ReplaySceneTest, AReplayOnItsOwnIsTheWholeSceneAndBackGoesHome) {
    // A copy of its own, because loading the next scene replaces the one whose recorder holds the
    // original.
    auto replay = std::make_shared<Replay>(*recorder()->replay());
    content::raceSceneOptions().replay = replay;
    ASSERT_TRUE(engine->scenes().loadScene("SLevel_0"));
    EXPECT_EQ(content::raceSceneOptions().replay, nullptr) << "shown once";
    frames(2);
    // No Game exists in this scene, so helpers that go through game(), such as resultWindow,
    // cannot be used from here on.
    EXPECT_EQ(game(), nullptr);
    ASSERT_NE(director(), nullptr);
    ASSERT_TRUE(director()->playing());
    ASSERT_EQ(director()->puppets().size(), replay->cars.size());
    frames(120);
    EXPECT_GT(director()->clock(), 1.9);
    EXPECT_LT(glm::length(director()->puppets()[0].root->transform().position() -
                          replay->pose(0, director()->clock()).position),
              1e-3f);
    director()->back();
    frames(2);
    EXPECT_EQ(sceneName(), "MainMenu");
    EXPECT_EQ(Time::timeScale(), 1.0f);
}
