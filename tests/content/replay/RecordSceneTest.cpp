/*
 * Runs seeded quick races on Hanoi to their result screen and compares three views of the same
 * outcome: the result RaceRecords decided, the bests RecordProfile stored, and the texts in the
 * result window. Bests are kept per map and per race length, which is laps for a normal race and
 * seconds for the timed modes, so a lookup has to use the length the race was set up with. The
 * quick race menu is checked the other way round, with bests offered first and the panel read
 * afterwards. Window and records are looked up in the current scene, so the helpers need a race
 * that has ended.
 */
#include "content/SceneTestFixture.h"
#include "data/RecordProfile.h"
#include "engine/core/Core.h"
#include "engine/platform/HostLanguage.h"
#include "engine/ui/Text.h"
#include "i18n/LanguageManager.h"
#include "race/CareerLevels.h"
#include "race/Game.h"
#include "race/GameData.h"
#include "race/RaceRecords.h"

#include <gtest/gtest.h>

using namespace nc;

namespace {

struct RecordSceneTest : test::SceneTest {
    // The flag lets the Chinese fixture below reuse the helpers without forcing English.
    explicit RecordSceneTest(bool english = true)
        : SceneTest({.tag = "records", .seed = 4, .english = english, .autopilot = true}) {}

    RaceRecords* records() const { return engine->scenes().activeScene()->findComponent<RaceRecords>(); }
    // A one-lap quick race on Hanoi, to the result screen.
    void race() {
        race(GameData::NORMAL, [] { GameData::numberRaces = 1; });
    }
    // A quick race on Hanoi in `mode`, set up further by `setUp`, to the result screen.
    template <class SetUp> void race(GameData::GAME_MODE mode, SetUp setUp) {
        Random::seed(4);
        CareerLevels::applyQuickRace(GameData::HANOI, mode);
        // Runs between the defaults and the load: earlier, applyQuickRace could overwrite its
        // values; later, the scene would have started without them.
        setUp();
        ASSERT_TRUE(engine->scenes().loadScene("SLevel_1"));
        while (Time::time() < 600 && Game::GameState() != Game::WIN && Game::GameState() != Game::LOSE)
            engine->runFrame(FRAME);
        ASSERT_TRUE(Game::GameState() == Game::WIN || Game::GameState() == Game::LOSE);
        frames(2);
    }
    GameObject* resultWindow() const {
        // Won and lost races open different windows, so the lookup depends on the state the race
        // ended in.
        return GameObject::find(Game::GameState() == Game::WIN ? "LevelComplete" : "GameOverMenu");
    }
    std::string shown(const char* name) const {
        Transform* t = resultWindow()->transform().find(name);
        // A missing label yields a text that no expectation matches, so the test fails with a
        // readable message instead of crashing.
        return t ? t->gameObject()->getComponent<ui::Text>()->text : "(missing)";
    }
    bool badgeShown() const {
        Transform* t = resultWindow()->transform().find("NewRecord");
        // The badge object may be there but hidden, so being found is not enough.
        return t && t->gameObject()->activeInHierarchy();
    }
};

} // namespace

TEST_F(RecordSceneTest, AFinishedRaceSetsItsRecordsOnDiskAndTheSameRaceAgainSetsNone) {
    race();
    // A copy, because the scene that owns the records is gone after the restart below, where these
    // times are still needed.
    const RaceRecords::Result first = records()->result();
    ASSERT_TRUE(first.decided);
    ASSERT_TRUE(first.finished);
    EXPECT_TRUE(first.newRaceRecord);
    EXPECT_TRUE(first.newLapRecord);
    EXPECT_GT(first.bestLap, 0);
    EXPECT_LE(first.bestLap, first.raceTime);
    EXPECT_TRUE(badgeShown());
    EXPECT_EQ(shown("Best"), RecordProfile::formatTime(first.raceTime));
    EXPECT_EQ(shown("BestLap"), RecordProfile::formatTime(first.bestLap));

    // Flushed at the decision: a new process reads it.
    profiles->reopen();
    EXPECT_NEAR(RecordProfile().bestRaceTime(GameData::HANOI, 1), first.raceTime, 1e-3);

    // The same seed drives the same race: equal is not better, so nothing changes.
    TearDown();
    SetUp();
    // The fresh save has no best, so one is planted that the rerun cannot beat: after a first race
    // of 70 s the stored best is 60 s, and the 70 s rerun must leave it alone.
    ASSERT_TRUE(RecordProfile().offerRaceTime(GameData::HANOI, 1, first.raceTime - 10));
    race();
    EXPECT_FALSE(records()->result().newRaceRecord);
    EXPECT_NEAR(RecordProfile().bestRaceTime(GameData::HANOI, 1), first.raceTime - 10, 1e-3);
}

namespace {

// The same race for a player whose machine speaks Chinese.
struct ChineseRecordSceneTest : RecordSceneTest {
    ChineseRecordSceneTest() : RecordSceneTest(false) {}
    void SetUp() override {
        HostLanguage::setLanguage("zh");
        LanguageManager::resetForTests();
        // The language is set before this call so that the scenes start in Chinese; the tear-down
        // undoes it after the base class has finished.
        test::SceneTest::SetUp();
    }
    void TearDown() override {
        test::SceneTest::TearDown();
        HostLanguage::clearLanguage();
        LanguageManager::resetForTests();
    }
    bool hasText(const std::string& text) const {
        for (ui::Text* t : resultWindow()->getComponentsInChildren<ui::Text>(true))
            if (t->text == text) return true;
        return false;
    }
};

} // namespace

TEST_F(ChineseRecordSceneTest, TheRecordsAndReplayReadInChinese) {
    race();
    for (const char* text : {"最佳", "最佳单圈", "新纪录", "回放"})
        EXPECT_TRUE(hasText(text)) << text;
    // Checks that the badge was translated, not that a Chinese text was added beside the English
    // one.
    EXPECT_FALSE(hasText("NEW RECORD"));
}

TEST_F(RecordSceneTest, QuickRacePanelsShowTheRecordOfTheChosenMode) {
    RecordProfile records;
    // Offered for two laps, the length the untouched menu is expected to show: 126.82 s is 2 * 60
    // + 6.82, hence 2:06.82 below.
    ASSERT_TRUE(records.offerRaceTime(GameData::HANOI, 2, 126.82f));
    ASSERT_TRUE(records.offerDistance(GameData::HANOI, 120, 2315.7f));
    ASSERT_TRUE(engine->scenes().loadScene("QuickRace"));
    frames(3);
    GameObject* hanoi = object("Map0");
    ASSERT_NE(hanoi, nullptr);
    auto shown = [&] {
        return hanoi->transform().find("Record")->gameObject()->getComponent<ui::Text>()->text;
    };
    EXPECT_EQ(shown(), "2:06.82");
    // The line follows the mode on the frame after the press.
    ASSERT_TRUE(clickMiddle(button("ModeTIMETRIAL")));
    frames(1);
    // The fraction is cut off, not rounded: 2315.7 reads as 2315 m.
    EXPECT_EQ(shown(), "2315 m");
    ASSERT_TRUE(clickMiddle(button("ModeCHECKPOINT")));
    frames(1);
    // No best was offered for this mode, and an empty record reads as a dash.
    EXPECT_EQ(shown(), "-");
}

TEST_F(RecordSceneTest, ATimeTrialKeepsItsDistanceAndTheResultShowsIt) {
    race(GameData::TIME_TRIAL, [] { GameData::duration = 40; });
    // A reference is enough here, as the race scene stays loaded to the end of the test.
    const RaceRecords::Result& result = records()->result();
    ASSERT_TRUE(result.decided);
    // Well past the start line: the distance is what the player drove, not 0.
    EXPECT_GT(result.distance, 200);
    EXPECT_TRUE(result.newRaceRecord);
    EXPECT_NEAR(RecordProfile().bestDistance(GameData::HANOI, 40), result.distance, 1e-2);
    // The cast drops the fraction as the label does, so 1234.9 is expected as 1234 m.
    EXPECT_EQ(shown("Best"), std::to_string(static_cast<long>(result.distance)) + " m");
    EXPECT_TRUE(badgeShown());
}

TEST_F(RecordSceneTest, TheLostWindowOpensWithTheBestsThisRaceSet) {
    // More checkpoints than anyone can pass in the time: a sure loss.
    race(GameData::CHECK_POINT, [] {
        GameData::duration = 80;
        GameData::numberCheckpoints = 99;
    });
    ASSERT_EQ(Game::GameState(), Game::LOSE);
    const RaceRecords::Result& result = records()->result();
    ASSERT_TRUE(result.decided);
    ASSERT_GT(result.checkpoints, 0);
    // A lost race can still set a best: the number of checkpoints passed counts, not the win.
    EXPECT_TRUE(result.newRaceRecord);
    EXPECT_EQ(RecordProfile().bestCheckpoints(GameData::HANOI, 80), result.checkpoints);
    EXPECT_EQ(shown("Best"), std::to_string(result.checkpoints));
    // Without a completed lap there is no best lap, and the window shows a dash instead of a time.
    EXPECT_EQ(shown("BestLap"), result.bestLap > 0 ? RecordProfile::formatTime(result.bestLap) : "-");
    EXPECT_TRUE(badgeShown());
}
