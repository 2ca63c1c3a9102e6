/*
 * Checks the numbers and texts that the race HUD writes, from speed and nitro charge to lap
 * counter, clock and countdown. Most tests put values straight into the race data, take one GUI
 * pass and find the wanted draw call by its texture, position or text. Such a pass just calls the
 * HUD's draw callback, so no frame update comes between setting a value and reading the result.
 * The draw calls found are pointers or iterators into the recorded list, which has to outlive
 * them.
 */
#include "game/hud/HudFixture.h"

#include <cmath>
#include <limits>

using namespace nc;
using namespace nc::test;

namespace {
const Color YELLOW{1.0f, 0.92f, 0.016f, 1.0f};
const Color WHITE{1, 1, 1, 1};
} // namespace

// The factor is applied before the fraction is cut off: 33.4 × 3 = 100.2 gives 100, while 33 × 3
// would give 99. 0.3 × 3 = 0.9 gives 0, so nothing is rounded up. Negative and NaN speeds show as
// 0.
TEST(InfoRendererText, SpeedIsWholeMetresPerSecondTimesThree) {
    const std::pair<float, const char*> cases[] = {
        {33.4f, "100"}, {10.0f, "30"}, {0.0f, "0"},
        {0.3f, "0"},    {-4.0f, "0"},  {std::numeric_limits<float>::quiet_NaN(), "0"},
    };
    for (auto [speed, text] : cases)
        EXPECT_EQ(InfoRenderer::speedText(speed), text) << speed;
}

// One unit of charge uncovers two canvas units: 25 gives 50 and 100 gives the full 200. A charge
// of 130 stays at 200, and NaN uncovers nothing.
TEST_F(HudTest, NitroGaugeShowsTheChargedPartOfItsImage) {
    startHud();
    const std::pair<float, float> cases[] = {
        {50, 100}, {0, 0}, {100, 200}, {25, 50}, {130, 200}, {std::numeric_limits<float>::quiet_NaN(), 0},
    };
    for (auto [charge, width] : cases) {
        data->nitroBar = charge;
        auto calls = pass();
        const gui::DrawCall* gauge = nullptr;
        for (const auto& c : calls)
            if (c.texture == hud->nitroBar.get()) gauge = &c;
        ASSERT_NE(gauge, nullptr);
        EXPECT_FLOAT_EQ(gauge->rect.x, 270);
        EXPECT_FLOAT_EQ(gauge->rect.width, 200) << "the image keeps its size; the group cuts it";
        EXPECT_FLOAT_EQ(gauge->visible().width, width) << charge;
        EXPECT_FLOAT_EQ(gauge->visible().x, 270);
    }
}

TEST_F(HudTest, LapCheckpointAndPositionCounters) {
    struct Case {
        const char* what;
        GameData::GAME_MODE mode;
        int laps, remaining, checkpoints, reached;
        const char* text;
        bool checksCaption;
    };
    // In a normal race the counter is laps minus remaining, capped at laps: 3 - 2 gives 1, and 3 -
    // (-1) = 4 still shows 3. A time trial shows the same difference with neither cap nor total,
    // so 10 - (-2) gives 12. Checkpoint mode shows reached checkpoints under its own caption
    // image.
    const Case cases[] = {
        {"first lap of three", GameData::NORMAL, 3, 2, 0, 0, "1/3", false},
        {"last lap", GameData::NORMAL, 3, 0, 0, 0, "3/3", false},
        {"line crossed a fourth time", GameData::NORMAL, 3, -1, 0, 0, "3/3", false},
        {"time trial: laps driven alone", GameData::TIME_TRIAL, 10, 6, 0, 0, "4", false},
        {"time trial is not capped", GameData::TIME_TRIAL, 10, -2, 0, 0, "12", false},
        {"checkpoints", GameData::CHECK_POINT, 10, 10, 8, 3, "3/8", true},
    };
    startHud();
    // Six cars in the standings, the player second.
    while (cm->carDistance.size() < 6)
        cm->carDistance.push_back(std::make_unique<CarDistance>(cm->carDistance.size()));
    // The number after the slash comes from the size of carDistance, which was filled up to six
    // above.
    hud->setPlayerOrder(2);
    for (const Case& c : cases) {
        GameData::selectedMode = c.mode;
        GameData::numberRaces = c.laps;
        GameData::numberCheckpoints = c.checkpoints;
        cm->carInfo[0]->numberRaces = c.remaining;
        player->numberCheckPoint = c.reached;
        auto calls = pass();
        const gui::DrawCall* counter = textAt(calls, hud->infoRenderer->lapPos);
        ASSERT_NE(counter, nullptr) << c.what;
        EXPECT_EQ(counter->text, c.text) << c.what;
        EXPECT_EQ(counter->fontStyle, gui::FontStyle::Italic);
        EXPECT_EQ(counter->color, YELLOW);
        EXPECT_EQ(counter->fontSize, InfoRenderer::NUMBER_SIZE);
        EXPECT_EQ(countTexture(calls, hud->checksImage), c.checksCaption ? 1 : 0) << c.what;
        EXPECT_EQ(countTexture(calls, hud->lapImage), c.checksCaption ? 0 : 1) << c.what;
        const gui::DrawCall* order = textAt(calls, hud->infoRenderer->orderPos);
        ASSERT_NE(order, nullptr);
        EXPECT_EQ(order->text, "2/6");
    }
}

TEST_F(HudTest, SpeedLabelReadsTheCar) {
    startHud();
    data->currentSpeed = 33.4f;
    auto calls = pass();
    const gui::DrawCall* speed = textAt(calls, hud->infoRenderer->speedPos);
    ASSERT_NE(speed, nullptr);
    EXPECT_EQ(speed->text, "100");
    EXPECT_EQ(speed->fontStyle, gui::FontStyle::Normal);
    EXPECT_EQ(speed->color, WHITE);
}

TEST_F(HudTest, RaceTimeElapsedInANormalRaceRemainingInRedOtherwise) {
    struct Case {
        GameData::GAME_MODE mode;
        float duration;
        bool red;
        const char* shown;
    };
    startHud();
    frames(90); // 1.5 s of race clock beyond the start
    float clock = game->DeltaTime();
    // These bounds make the texts below certain. A clock between 1.0 and 1.9 reads 0:01; it leaves
    // 118.1 to 119 of 120 seconds, read as 1:58, and 60.0 to 60.9 of 61.9 seconds, read as 1:00.
    ASSERT_GT(clock, 1.0f);
    ASSERT_LT(clock, 1.9f);
    for (Case c :
         {Case{GameData::NORMAL, 120, false, "0:01"}, Case{GameData::TIME_TRIAL, 120, true, "1:58"},
          Case{GameData::CHECK_POINT, 61.9f, true, "1:00"}, Case{GameData::TIME_TRIAL, 0.5f, true, "0:00"}}) {
        GameData::selectedMode = c.mode;
        GameData::duration = c.duration;
        auto calls = pass();
        const gui::DrawCall* time = textAt(calls, hud->infoRenderer->timePos);
        ASSERT_NE(time, nullptr);
        EXPECT_EQ(time->text, c.shown) << c.mode << " " << c.duration;
        EXPECT_EQ(time->fontSize, c.red ? InfoRenderer::TIME_SIZE : gui::DEFAULT_FONT_SIZE);
        // A low green part is enough to tell the red time from the normal one.
        EXPECT_EQ(time->color.g < 0.5f, c.red);
    }
    GameData::selectedMode = GameData::TIME_TRIAL;
    GameData::duration = 0.5f;
    EXPECT_EQ(textAt(pass(), hud->infoRenderer->timePos)->text, "0:00") << "the time used up stays at 0:00";
}

TEST_F(HudTest, WrongWayWarningOnlyWhileTheRaceRuns) {
    startHud();
    hud->setIsWrongWay(true);
    auto running = pass();
    auto warning =
        std::find_if(running.begin(), running.end(), [](const auto& c) { return c.text == "Wrong Way"; });
    ASSERT_NE(warning, running.end());
    EXPECT_EQ(warning->fontSize, InfoRenderer::WRONG_WAY_SIZE);
    EXPECT_FLOAT_EQ(warning->rect.x, 160);
    EXPECT_FLOAT_EQ(warning->rect.y, 200);
    // The wrong-way flag stays set; just the race state changes, so the state alone has to hide
    // the text.
    Game::gameState = Game::START;
    auto countdown = pass();
    EXPECT_TRUE(std::none_of(countdown.begin(), countdown.end(),
                             [](const auto& c) { return c.text == "Wrong Way"; }));
    EXPECT_EQ(gui::skin().label.fontSize, 0) << "the label size is put back";
}

TEST_F(HudTest, CountdownDigitsAndTheCountersBeforeTheStart) {
    GameData::numberRaces = 3;
    // The race must still be in its countdown, so start() and dressHud() are called here instead
    // of startHud().
    start();
    dressHud();
    struct Sample {
        float at; // seconds since the scene started
        const char* digit;
        float x;
    };
    // The samples sit close to both sides of 2.5 s and 5 s, where the digit changes. The 1 is
    // placed at x 375, the other digits at 350.
    const Sample samples[] = {{0.2f, "3", 350}, {2.4f, "3", 350}, {2.6f, "2", 350},
                              {4.9f, "2", 350}, {5.1f, "1", 375}, {7.4f, "1", 375}};
    float now = FRAME;
    for (const Sample& s : samples) {
        while (now < s.at) {
            frame();
            now += FRAME;
        }
        ASSERT_EQ(Game::GameState(), Game::START);
        gui::Recording rec;
        frame();
        // The recorded frame counts too, or the tracked time would fall one frame further behind
        // at each sample.
        now += FRAME;
        auto big = std::find_if(rec.calls().begin(), rec.calls().end(),
                                [](const auto& c) { return c.fontSize == InfoRenderer::COUNTDOWN_SIZE; });
        ASSERT_NE(big, rec.calls().end()) << s.at;
        EXPECT_EQ(big->text, s.digit) << s.at;
        EXPECT_FLOAT_EQ(big->rect.x, s.x) << s.at;
        EXPECT_FLOAT_EQ(big->rect.y, 115);
        // Standings and progress are first worked out when the race runs.
        auto order = textAt(rec.calls(), hud->infoRenderer->orderPos);
        auto laps = textAt(rec.calls(), hud->infoRenderer->lapPos);
        ASSERT_TRUE(order && laps);
        EXPECT_EQ(order->text, "0/" + std::to_string(game->carManager->carDistance.size()));
        EXPECT_EQ(laps->text, "0/3");
        EXPECT_TRUE(textAt(rec.calls(), hud->infoRenderer->timePos) == nullptr)
            << "no clock before the start";
    }
}
