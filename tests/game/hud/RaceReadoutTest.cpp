/*
 * Checks the race readouts in layers: LapBoard and RaceGaps on made-up clocks, then InfoRenderer's
 * number formats and bar widths, then whole HUD passes. The plain tests feed observe() with
 * readings in time order and query the result. The HudTest cases start a race through the fixture,
 * overwrite its car data, lap board and gap histories, and search the calls from pass() for a text
 * at a rectangle or a texture by pointer. Values set by hand carry over from one pass to the next,
 * so the order of the steps matters.
 */
#include "game/hud/HudFixture.h"
#include "hud/LapBoard.h"
#include "hud/RaceGaps.h"
#include "hud/art/HudArt.h"

#include <algorithm>

using namespace nc;
using namespace nc::test;

// Laps run only from the first crossing, so with a total of 3 the counter reads 2, 1 and 0 on laps
// 1, 2 and 3, and -1 once the race is over.
TEST(LapBoard, LapTimesBestLapAndTheFinalLapCue) {
    // A three-lap race: the counter starts at 3, each crossing takes one off.
    LapBoard b;
    b.observe(3, 3, 0.0f);
    EXPECT_FALSE(b.onLap()) << "before the line no lap runs";
    b.observe(2, 3, 1.5f); // lap 1 begins
    EXPECT_TRUE(b.onLap());
    EXPECT_FLOAT_EQ(b.currentLap(11.5f), 10.0f);
    EXPECT_EQ(b.bestLap(), 0.0f) << "no lap finished yet";
    EXPECT_FALSE(b.onFinalLap());
    b.observe(2, 3, 30.0f); // the same lap: nothing changes
    b.observe(1, 3, 41.5f); // lap 1 took 40 s
    EXPECT_FLOAT_EQ(b.bestLap(), 40.0f);
    EXPECT_FLOAT_EQ(b.currentLap(42.0f), 0.5f);
    EXPECT_FALSE(b.finalLapCue(42.0f));
    b.observe(0, 3, 79.5f); // lap 2 took 38 s; the final lap begins
    EXPECT_FLOAT_EQ(b.bestLap(), 38.0f);
    EXPECT_TRUE(b.onFinalLap());
    EXPECT_TRUE(b.finalLapCue(79.5f));
    EXPECT_TRUE(b.finalLapCue(79.5f + LapBoard::FINAL_LAP_CUE - 0.1f));
    EXPECT_FALSE(b.finalLapCue(79.5f + LapBoard::FINAL_LAP_CUE + 0.1f)) << "the cue is brief";
    EXPECT_TRUE(b.onFinalLap());
    b.observe(-1, 3, 121.5f); // a slower final lap: the best stays
    EXPECT_FLOAT_EQ(b.bestLap(), 38.0f);
    EXPECT_FALSE(b.onLap()) << "finished";
    EXPECT_FALSE(b.onFinalLap());
    EXPECT_FALSE(b.finalLapCue(122.0f));
    EXPECT_EQ(b.currentLap(125.0f), 0.0f);
}

// With a single lap the drop from 1 to 0 begins the first and the final lap at once. The cue is
// asked for 0.2 s after that crossing.
TEST(LapBoard, AOneLapRaceCuesTheFinalLapAtTheFirstCrossing) {
    LapBoard b;
    b.observe(1, 1, 0.0f);
    b.observe(0, 1, 0.8f);
    EXPECT_TRUE(b.finalLapCue(1.0f));
}

TEST(RaceGaps, HowLongAgoACarWasWhereAnotherIsNow) {
    // Car 1 drives at 40 m/s from the start; car 0 the same, 2.5 s later.
    RaceGaps gaps;
    // Sixty samples a second for 10 s leave car 1 at 400 and car 0 at 300. The max keeps car 0 on
    // the start line for its first 2.5 s.
    for (int f = 0; f <= 600; ++f) {
        float t = f / 60.0f;
        gaps.observe(1, t, 40.0f * t);
        gaps.observe(0, t, std::max(0.0f, 40.0f * (t - 2.5f)));
    }
    const float now = 10.0f;
    float player = 40.0f * (now - 2.5f);
    // Car 1 passed 300 at 7.5 s. In the next check car 0 passed 240 at 8.5 s, so a car standing
    // there now is 1.5 s behind it.
    EXPECT_NEAR(gaps.secondsSince(1, player, now), 2.5f, 0.02f) << "gap to the car ahead";
    EXPECT_NEAR(gaps.secondsSince(0, 40.0f * (now - 4.0f), now), 1.5f, 0.02f)
        << "a car 1.5 s behind the player";
    // Zero and a negative answer differ: 0 is for a place the car has yet to reach, below 0 for no
    // history to answer from.
    EXPECT_EQ(gaps.secondsSince(0, 40.0f * now, now), 0.0f) << "not got there yet";
    EXPECT_LT(gaps.secondsSince(7, 10.0f, now), 0.0f) << "an unknown car";
    EXPECT_LT(gaps.secondsSince(1, -5.0f, now), 0.0f) << "before its history";

    // A car that backs off and comes on again counts from its last pass.
    RaceGaps back;
    const float path[][2] = {{0, 0}, {1, 10}, {2, 20}, {3, 5}, {4, 15}, {5, 30}};
    for (auto [t, d] : path)
        back.observe(0, t, d);
    // The car passes 10 at 1 s, again while backing off, and last between 3 s and 4 s. Going from
    // 5 to 15 it is there at 3.5 s, so the answer is 5 - 3.5 = 1.5 s and not the 4 s since the
    // first pass.
    EXPECT_NEAR(back.secondsSince(0, 10.0f, 5.0f), 1.5f, 1e-4f);

    // A new race (the clock runs back) starts afresh.
    back.observe(0, 0.0f, 0.0f);
    EXPECT_EQ(back.secondsSince(0, 0.0f, 0.0f), 0.0f);
    EXPECT_LT(back.secondsSince(0, -1.0f, 1.0f), 0.0f);
}

TEST(RaceGaps, KeepsOnlyARecentHistory) {
    RaceGaps gaps;
    const float step = RaceGaps::SAMPLE_INTERVAL;
    const int n = RaceGaps::HISTORY + 100;
    for (int k = 0; k < n; ++k)
        gaps.observe(0, k * step, k * 10.0f);
    // Distance 5 lies between samples 0 and 1, which the 100 extra samples have pushed out. Sample
    // n - 10 is still held and is 9 steps older than the last one.
    float now = (n - 1) * step;
    EXPECT_LT(gaps.secondsSince(0, 5.0f, now), 0.0f) << "dropped from the history";
    EXPECT_NEAR(gaps.secondsSince(0, (n - 10) * 10.0f, now), 9 * step, 1e-3f);
}

TEST(InfoRendererText, LapTimesAndGaps) {
    // Lap times are cut to tenths, not rounded: 83.46 s reads 1:23.4. Negative times show as zero.
    const std::pair<float, const char*> laps[] = {
        {83.46f, "1:23.4"}, {5.04f, "0:05.0"}, {0.0f, "0:00.0"}, {-2.0f, "0:00.0"}, {600.0f, "10:00.0"}};
    for (auto [t, text] : laps)
        EXPECT_EQ(InfoRenderer::lapTimeText(t), text) << t;
    // Gaps are rounded to the nearest tenth before the format is chosen: 59.96 becomes 60.0 and
    // reads 1:00.0, while 59.94 stays in plain seconds.
    const std::pair<float, const char*> gaps[] = {{1.44f, "1.4"},   {0.69f, "0.7"},     {0.04f, "0.0"},
                                                  {59.94f, "59.9"}, {59.96f, "1:00.0"}, {75.0f, "1:15.0"},
                                                  {-1.0f, "0.0"}};
    for (auto [t, text] : gaps)
        EXPECT_EQ(InfoRenderer::gapText(t), text) << t;
}

TEST_F(HudTest, SpeedBarLightsWholeSegmentsWithTheSpeed) {
    startHud();
    // Flat art has one pixel a unit, so 130 pixels make 13 segments. The HUD is set up again after
    // the change, and the renderer is looked up only after that.
    hud->speedBar = std::make_shared<Texture>(130, 8); // ten units a segment
    hud->initMiniMap();
    const InfoRenderer& info = *hud->infoRenderer;
    const float top = 60; // the bar is full at 90, the nitro top speed
    // The width is speed / 90 * 13 segments, rounded up to a whole one: 45 gives 6.5, so 7
    // segments or 70 units. Speeds below 0 and above 90 are clamped.
    const std::pair<float, float> cases[] = {
        {0, 0}, {-3, 0}, {1, 10}, {45, 70}, {60, 90}, {90, 130}, {200, 130},
    };
    for (auto [speed, width] : cases)
        EXPECT_FLOAT_EQ(info.speedBarWidth(speed, top), width) << speed;
    EXPECT_EQ(info.speedBarWidth(30, 0), 0.0f) << "a car without a top speed shows none";

    data->initialTopSpeed = top;
    for (float speed : {0.0f, 45.0f}) {
        data->currentSpeed = speed;
        auto calls = pass();
        auto bar = std::find_if(calls.begin(), calls.end(),
                                [&](const gui::DrawCall& c) { return c.texture == hud->speedBar.get(); });
        if (speed == 0) {
            EXPECT_EQ(bar, calls.end()) << "at rest the bar is dark";
            continue;
        }
        ASSERT_NE(bar, calls.end());
        EXPECT_FLOAT_EQ(bar->visible().width, 70);
        EXPECT_FLOAT_EQ(bar->visible().x, info.speedMeterPos.x + hud::HudArtSizes::SPEED_BAR_X);
    }
}

TEST_F(HudTest, GapsLapTimesAndTheFinalLapCueAreDrawn) {
    startHud();
    GameData::selectedMode = GameData::NORMAL;
    GameData::numberRaces = 3;
    // The clock must pass 1.5 s because the lap board is later given a crossing at now - 1.5.
    frames(120);
    const float now = game->DeltaTime();
    ASSERT_GT(now, 1.5f);
    InfoRenderer& info = *hud->infoRenderer;

    // Car 1 leads by 1.2 s, the player is second, car 2 is 0.7 s behind.
    GameObject* a = GameObject::create("Ahead");
    GameObject* b = GameObject::create("Behind");
    cm->carInfo.push_back(std::make_unique<CarInfo>(game, &a->transform(), 1));
    cm->carInfo.push_back(std::make_unique<CarInfo>(game, &b->transform(), 2));
    const float v = 30;
    // Distance covered at v after a start delayed by lag. Lags of 0, 1.2 and 1.9 s put the player
    // 1.2 s behind car 1 and 0.7 s ahead of car 2.
    auto driven = [&](float lag, float t) { return v * std::max(t - lag, 0.0f); };
    for (float t = 0; t < now - 0.05f; t += 0.1f) {
        info.raceGaps.observe(0, t, driven(1.2f, t));
        info.raceGaps.observe(1, t, driven(0.0f, t));
        info.raceGaps.observe(2, t, driven(1.9f, t));
    }
    // Less remaining means further along, so the distance driven goes in with its sign turned.
    cm->carInfo[0]->remainingDistance = -driven(1.2f, now);
    cm->carInfo[1]->remainingDistance = -driven(0.0f, now);
    cm->carInfo[2]->remainingDistance = -driven(1.9f, now);
    // carDistance holds the running order, leader first. The cases below rebuild it and leave the
    // gap histories alone.
    cm->carDistance.clear();
    for (int id : {1, 0, 2})
        cm->carDistance.push_back(std::make_unique<CarDistance>(id));

    // The line was crossed 0.4 s into the race: the player is on lap 1 of 3.
    info.lapBoard = LapBoard{};
    info.lapBoard.observe(3, 3, 0.0f);
    info.lapBoard.observe(2, 3, 0.4f);
    cm->carInfo[0]->numberRaces = 2;
    auto calls = pass();
    const gui::DrawCall* ahead = textAt(calls, info.aheadPos);
    const gui::DrawCall* behind = textAt(calls, info.behindPos);
    ASSERT_NE(ahead, nullptr);
    ASSERT_NE(behind, nullptr);
    EXPECT_EQ(ahead->text, "+1.2");
    EXPECT_EQ(behind->text, "-0.7");
    const gui::DrawCall* lap = textAt(calls, info.lapTimePos);
    ASSERT_NE(lap, nullptr);
    EXPECT_EQ(lap->text, InfoRenderer::lapTimeText(now - 0.4f));
    EXPECT_EQ(textAt(calls, info.bestTimePos), nullptr) << "no best before a lap is done";
    EXPECT_TRUE(
        std::none_of(calls.begin(), calls.end(), [&](const auto& c) { return c.text == "FINAL LAP"; }));

    // Leading: no gap ahead. Alone at the back: no gap behind.
    cm->carDistance.clear();
    for (int id : {0, 1, 2})
        cm->carDistance.push_back(std::make_unique<CarDistance>(id));
    calls = pass();
    EXPECT_EQ(textAt(calls, info.aheadPos), nullptr);
    cm->carDistance.clear();
    for (int id : {1, 2, 0})
        cm->carDistance.push_back(std::make_unique<CarDistance>(id));
    calls = pass();
    EXPECT_EQ(textAt(calls, info.behindPos), nullptr);
    // Side by side: no sign on a gap of nothing.
    cm->carDistance.clear();
    for (int id : {0, 1, 2})
        cm->carDistance.push_back(std::make_unique<CarDistance>(id));
    cm->carInfo[1]->remainingDistance = cm->carInfo[0]->remainingDistance;
    calls = pass();
    ASSERT_NE(textAt(calls, info.behindPos), nullptr);
    EXPECT_EQ(textAt(calls, info.behindPos)->text, "0.0");
    cm->carInfo[1]->remainingDistance = -driven(0.0f, now);

    // Two laps done, the final one just begun: the cue and the best lap show.
    LapBoard fresh;
    // A blank board forgets the crossing at 0.4 s. The new ones make laps of 0.5 s and 0.8 s, so
    // the best reads 0:00.5, and the final lap is 0.2 s old, still within the cue.
    info.lapBoard = fresh;
    info.lapBoard.observe(3, 3, 0.0f);
    info.lapBoard.observe(2, 3, now - 1.5f);
    info.lapBoard.observe(1, 3, now - 1.0f);
    info.lapBoard.observe(0, 3, now - 0.2f);
    cm->carInfo[0]->numberRaces = 0;
    hud->setIsWrongWay(true);
    calls = pass();
    EXPECT_TRUE(std::none_of(calls.begin(), calls.end(), [&](const auto& c) {
        return c.text == "FINAL LAP";
    })) << "the wrong-way warning has the middle of the screen";
    hud->setIsWrongWay(false);
    calls = pass();
    auto cue = std::find_if(calls.begin(), calls.end(), [&](const auto& c) { return c.text == "FINAL LAP"; });
    ASSERT_NE(cue, calls.end());
    EXPECT_EQ(cue->fontSize, InfoRenderer::FINAL_LAP_SIZE);
    const gui::DrawCall* best = textAt(calls, info.bestTimePos);
    ASSERT_NE(best, nullptr);
    EXPECT_EQ(best->text, "0:00.5");
    // In a time trial there is no final lap.
    GameData::selectedMode = GameData::TIME_TRIAL;
    calls = pass();
    EXPECT_TRUE(
        std::none_of(calls.begin(), calls.end(), [&](const auto& c) { return c.text == "FINAL LAP"; }));
}
