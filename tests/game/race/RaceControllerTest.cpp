/*
 * Steps a Game through countdown, race, pause, win and loss, and checks the state, time scale,
 * windows, sounds and cash it leaves behind. A test calls start() to stand in the countdown or
 * startRace() to get past it, then calls the controller directly and advances with runFor. The
 * seconds given to runFor are real ones: at a time scale of 0.2, five of them make one game
 * second. State, profiles and quality settings are reached through statics, so tests that loop
 * over cases rebuild the fixture for each case.
 */
#include "game/race/RaceSceneFixture.h"

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioSystem.h"

using namespace nc;
using namespace nc::test;

namespace {
// An empty subclass gives these tests their own suite name, while the shared fixture supplies the
// scene.
struct RaceControllerTest : RaceSceneTest {};
} // namespace

TEST_F(RaceControllerTest, CountdownLastsSevenAndAHalfSeconds) {
    start();
    EXPECT_EQ(Game::GameState(), Game::START);
    EXPECT_TRUE(sounds->countDown->isPlaying()) << "countdown sound from the first frame";
    EXPECT_FLOAT_EQ(sounds->countDown->volume, 0.5f);
    EXPECT_TRUE(game->backgroundMusic->isPlaying());
    EXPECT_FLOAT_EQ(game->backgroundMusic->volume, 0.8f);
    // start() has run one frame and this adds 447, so 448 frames or 7.47 s have passed. The six
    // frames of the next runFor end at 7.57 s, on the other side of the 7.5 s mark.
    runFor(7.45f);
    EXPECT_EQ(Game::GameState(), Game::START);
    // The clock runs during the countdown too, reaching about 3 at its end, and must drop back to
    // 0 when the race begins.
    EXPECT_NEAR(game->DeltaTime(), 3.0f, 0.03f);
    runFor(0.1f);
    EXPECT_EQ(Game::GameState(), Game::RUNNING);
    EXPECT_LT(game->DeltaTime(), 0.1f) << "the race clock starts from 0";
    EXPECT_TRUE(sounds->engine->isPlaying());
    runFor(2.0f);
    EXPECT_NEAR(game->DeltaTime(), 2.0f, 0.1f);
}

TEST_F(RaceControllerTest, PauseFreezesTimeAfterTheDelayAndResumes) {
    startRace();
    // The ad manager is a singleton and may have counted requests from earlier tests, so only the
    // difference is checked.
    int ads = ADManager::instance().interstitialRequests();
    game->pauseGame();
    EXPECT_EQ(Game::GameState(), Game::PAUSE);
    EXPECT_TRUE(game->PausedWindow->activeSelf());
    EXPECT_EQ(ADManager::instance().interstitialRequests(), ads + 1);
    float clock = game->DeltaTime();
    // 0.55 s is 33 frames and the later 0.1 s adds six, so the two checks stand on either side of
    // the 0.6 s delay, which is 36 frames.
    runFor(0.55f);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1) << "the world runs on for 0.6 s";
    EXPECT_FLOAT_EQ(game->DeltaTime(), clock) << "the race clock stops at once";
    runFor(0.1f);
    EXPECT_FLOAT_EQ(Time::timeScale(), 0);
    EXPECT_FALSE(sounds->engine->isPlaying());
    game->resumeGame();
    EXPECT_EQ(Game::GameState(), Game::RUNNING);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1);
    EXPECT_FALSE(game->PausedWindow->activeSelf());
    EXPECT_TRUE(sounds->engine->isPlaying());
    runFor(1.0f);
    EXPECT_GT(game->DeltaTime(), clock + 0.9f);
}

TEST_F(RaceControllerTest, ResumeWithinTheDelayNeverLeavesTheRaceFrozen) {
    startRace();
    game->pauseGame();
    // At 0.3 s the freeze is still pending. The further second runs well past 0.6 s, so a freeze
    // that resuming did not cancel would show up as a time scale of 0.
    runFor(0.3f);
    game->resumeGame();
    runFor(1.0f);
    EXPECT_EQ(Game::GameState(), Game::RUNNING);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1);
}

TEST_F(RaceControllerTest, PauseIsIgnoredOutsideARunningRace) {
    start();
    game->pauseGame();
    EXPECT_EQ(Game::GameState(), Game::START) << "the countdown cannot be paused";
    EXPECT_FALSE(game->PausedWindow->activeSelf());
    // Ends on the first frame after the countdown. The limit of 600 frames, 10 s, makes a
    // countdown that never ends fail the test instead of hanging it.
    for (int i = 0; i < 600 && Game::GameState() == Game::START; ++i)
        engine->runFrame(FRAME);
    game->loseGame();
    game->pauseGame();
    EXPECT_EQ(Game::GameState(), Game::LOSE);
    EXPECT_FALSE(game->PausedWindow->activeSelf());
}

TEST_F(RaceControllerTest, ApplicationPauseNotificationsPauseEitherWay) {
    startRace();
    // Both values of the notification must pause. The race is resumed in between, since otherwise
    // the second check would pass on the state left by the first.
    engine->applicationPause(false);
    EXPECT_EQ(Game::GameState(), Game::PAUSE);
    game->resumeGame();
    engine->applicationPause(true);
    EXPECT_EQ(Game::GameState(), Game::PAUSE);
}

TEST_F(RaceControllerTest, WinCloseUpTakesOneAndAHalfGameSeconds) {
    startRace();
    game->setReward(800);
    game->winGame();
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.2f);
    EXPECT_EQ(Game::GameState(), Game::RUNNING) << "cars keep going during the close-up";
    EXPECT_TRUE(game->camera_cube->activeSelf());
    EXPECT_FALSE(game->maincam->enabled());
    // 444 frames at a scale of 0.2 are 1.48 game seconds; the next twelve frames bring it to 1.52,
    // past the 1.5 of the close-up.
    runFor(7.4f);
    EXPECT_EQ(Game::GameState(), Game::RUNNING);
    runFor(0.2f);
    EXPECT_EQ(Game::GameState(), Game::WIN);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1);
    EXPECT_FALSE(game->camera_cube->activeSelf());
    EXPECT_TRUE(game->maincam->enabled());
    EXPECT_TRUE(game->CompleteWindow->activeSelf());
    EXPECT_EQ(cash(), 800);
    runFor(0.65f);
    EXPECT_FLOAT_EQ(Time::timeScale(), 0) << "time freezes under the won screen";
}

TEST_F(RaceControllerTest, PauseDuringTheCloseUpHoldsTheWinUntilResumed) {
    startRace();
    game->winGame();
    runFor(1.0f); // 0.2 game seconds
    game->pauseGame();
    EXPECT_EQ(Game::GameState(), Game::PAUSE);
    // The delay before the freeze counts game time as well, so at 0.2 its 0.6 s take 3 real
    // seconds.
    runFor(3.1f); // 0.6 game seconds at 0.2: now frozen
    EXPECT_FLOAT_EQ(Time::timeScale(), 0);
    runFor(20.0f);
    EXPECT_EQ(Game::GameState(), Game::PAUSE) << "the pending win waits while time is frozen";
    game->resumeGame();
    EXPECT_FLOAT_EQ(Time::timeScale(), 1);
    runFor(0.75f); // 1.5 - 0.2 - 0.6 = 0.7 game seconds remain, now at full speed
    EXPECT_EQ(Game::GameState(), Game::WIN);
}

TEST_F(RaceControllerTest, LossBanksPickedUpCashOnlyAndFreezes) {
    startRace();
    // With a reward of 0, a balance still at 100 shows that losing neither pays nor costs anything
    // by itself.
    ProfileManager::userProfile->setCash(100);
    game->setReward(0);
    game->loseGame();
    EXPECT_EQ(Game::GameState(), Game::LOSE);
    EXPECT_TRUE(game->FailedWindow->activeSelf());
    EXPECT_FALSE(sounds->engine->isPlaying());
    EXPECT_EQ(cash(), 100);
    runFor(0.65f);
    EXPECT_FLOAT_EQ(Time::timeScale(), 0);
}

TEST_F(RaceControllerTest, LeavingTheRaceWithinTheDelayDoesNotFreezeTheNextScene) {
    engine->scenes().registerScene("Elsewhere", [](Scene& s) { s.createObject("Menu"); });
    startRace();
    game->loseGame();
    // Leaves with half of the 0.6 s delay still to run, so the freeze would fall due in the next
    // scene if it outlived this one.
    runFor(0.3f);
    engine->scenes().loadScene("Elsewhere");
    runFor(1.0f);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1);
}

TEST_F(RaceControllerTest, BankingQuickAndCareerWins) {
    // The quick race rows, level -1, bank the reward that was set, doubled on request: 600 becomes
    // 1200. The career rows set 1500 yet bank 600 or 1200, so there the amount does not come from
    // setReward.
    struct Case {
        int level;
        bool doubleReward;
        int reward;
        int expectedCash;
    } cases[] = {
        {-1, false, 800, 800},
        {-1, true, 600, 1200},
        {0, false, 1500, 600},
        {0, true, 1500, 1200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level) + (c.doubleReward ? " doubled" : ""));
        // Google Test sets the fixture up once per test, not per case. Without a fresh store the
        // cash of one case would carry over into the next.
        TearDown();
        SetUp();
        GameData::level = c.level;
        GameData::isDoubleReward = c.doubleReward;
        if (c.level >= 0) ProfileManager::userProfile->MapProfile()[c.level].setLastReward(3);
        startRace();
        int wonBefore = ProfileManager::achievementProfile->NumberQuickRaceWon();
        game->setReward(c.reward);
        game->winGame();
        // Long enough for the close-up, 1.5 game seconds at 0.2 or 7.5 real ones, after which the
        // result is banked.
        runFor(7.6f);
        ASSERT_EQ(Game::GameState(), Game::WIN);
        EXPECT_EQ(cash(), c.expectedCash);
        EXPECT_EQ(ProfileManager::achievementProfile->NumberQuickRaceWon(),
                  wonBefore + (c.level == -1 ? 1 : 0));
        if (c.level >= 0) {
            EXPECT_EQ(ProfileManager::userProfile->Star(), 3);
        }
        // The banked result was flushed: a fresh load sees it.
        profiles->reopen();
        EXPECT_EQ(cash(), c.expectedCash);
    }
}

TEST_F(RaceControllerTest, GraphicsQualityPicksTheLevelGlowAndAntiAliasing) {
    // Quality 7 has no row of its own and must behave like 1. Glow and anti-aliasing are not on
    // together in any row.
    struct Case {
        int quality;
        const char* level;
        int antiAliasing;
        bool glowOn;
    } cases[] = {{0, "Fastest", 0, false},
                 {1, "Simple", 2, false},
                 {2, "Fantastic", 0, true},
                 {7, "Simple", 2, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.quality);
        TearDown();
        SetUp();
        // Stored before start(), because the controller has to pick the setting up while the race
        // is starting.
        ProfileManager::setttings->setGraphicsQualitiy(c.quality);
        start();
        EXPECT_EQ(QualitySettings::names()[QualitySettings::qualityLevel()], c.level);
        EXPECT_EQ(QualitySettings::antiAliasing(), c.antiAliasing);
        EXPECT_EQ(glow->enabled(), c.glowOn);
        if (c.glowOn) {
            EXPECT_EQ(glow->blurIterations, 3);
        }
    }
}

TEST_F(RaceControllerTest, PlayersPaintComesFromTheCarProfile) {
    ProfileManager::userProfile->CarProfile()[0].setColor(6);
    start();
    EXPECT_EQ(game->colorMaterial[0]->getColor("_Color"), GameData::GetCarColor(6));
    // The second material keeps the grey given by the fixture, so the player's colour went to the
    // first one alone.
    EXPECT_EQ(game->colorMaterial[1]->getColor("_Color"), (Color{0.5f, 0.5f, 0.5f, 1}));
}

TEST_F(RaceControllerTest, ALongFirstFrameKeepsTheCountdownSoundAndTheStartTogether) {
    // The first frame of a race follows the building of its scene and is
    // long. The countdown sound still plays whole, and the engine comes in
    // 7.5 s after it began, with "go".
    auto backend = std::make_unique<OfflineAudioBackend>(true);
    // The reference is taken before the pointer is moved into the audio system; the move changes
    // the owner, not the object, so the recording can still be read afterwards.
    OfflineAudioBackend& recording = *backend;
    engine->addSystem(engine->setService(std::make_unique<AudioSystem>(std::move(backend))), 1000);
    buildScene();
    // Longer than the 7.5 s countdown by 0.75 s, which leaves a stretch where the countdown and
    // the engine sound together.
    constexpr float COUNTDOWN_CLIP = 8.25f;
    sounds->countDown->clip = tone(COUNTDOWN_CLIP); // 0.1, at half volume
    sounds->engine->clip = tone(1.0f);
    sounds->engine->loop = true;
    // Music would add to the mix and spoil the levels the checks below rely on.
    game->backgroundMusic->clip.reset();
    engine->runFrame(1.0f); // capped at a third of a second
    ASSERT_TRUE(sounds->countDown->isPlaying());
    runFor(10.0f);
    ASSERT_EQ(Game::GameState(), Game::RUNNING);

    // Left channel: the countdown alone is 0.05 × headroom, with the engine
    // 0.15 × headroom.
    const auto& out = recording.output();
    // Samples are interleaved left and right, so the step of 2 reads the left channel and i / 2
    // turns the index into an audio frame. The result is -1 if the level is never passed.
    auto firstFrom = [&](float level, std::size_t from) {
        for (std::size_t i = from; i < out.size(); i += 2)
            if (out[i] > level) return static_cast<double>(i / 2);
        return -1.0;
    };
    const float h = Mixer::HEADROOM;
    // Each threshold lies halfway between two levels: 0.025 between silence and 0.05, and 0.1
    // between 0.05 and 0.15.
    const double countdownStart = firstFrom(0.025f * h, 0);
    const double engineStart = firstFrom(0.1f * h, 0);
    ASSERT_GE(countdownStart, 0);
    ASSERT_GE(engineStart, 0);
    // The tolerance is one and a half video frames, 25 ms, since sounds are started from the frame
    // loop.
    EXPECT_NEAR((engineStart - countdownStart) / AudioClip::SAMPLE_RATE, 7.5, 1.5 / 60.0);
    // The countdown sound ran to its end: engine and countdown together until
    // then, the engine alone after.
    const double countdownEnd = countdownStart + COUNTDOWN_CLIP * AudioClip::SAMPLE_RATE;
    // Takes an audio frame number and returns its left sample. The checks stay 2000 frames away
    // from the computed end, so a small error in the start does not matter.
    const auto at = [&](double frame) { return out[2 * static_cast<std::size_t>(frame)]; };
    EXPECT_NEAR(at(countdownEnd - 2000), 0.15f * h, 1e-3) << "the countdown sound was cut";
    EXPECT_NEAR(at(countdownEnd + 2000), 0.1f * h, 1e-3);
}
