/*
 * Checks the figures on the result and pause screens, first through the ResultTexts functions on
 * plain numbers, then on real screens opened in a race scene. A screen fills its texts when it is
 * activated, so each test prepares GameData, the profile and the race before it opens a window.
 * makeRace replaces the cars with three hand-made ones whose order, laps left and cash are known,
 * which lets the expected texts be worked out by hand.
 */
#include "engine/ui/ClockText.h"
#include "frontend/ResultTexts.h"
#include "game/frontend/ScreensFixture.h"
#include "vehicles/CarData.h"
#include "vehicles/PlayerCarController.h"

#include <regex>

using namespace nc;
using namespace nc::test;

// The laps shown are numberRaces minus playerLeft, and playerLeft drops below zero after the
// finish: 3 - (-1) = 4. Only a normal race caps this at numberRaces, giving 3; a checkpoint race
// with 2 and -3 shows 5.
TEST(ResultTexts, LapsBegunWithTheNormalCap) {
    struct Case {
        GameData::GAME_MODE mode;
        int numberRaces, playerLeft, shown;
    };
    const Case cases[] = {
        {GameData::NORMAL, 3, -1, 3},     // finished: L is 4, capped
        {GameData::NORMAL, 3, 1, 2},      // lost on the third lap
        {GameData::NORMAL, 2, 2, 0},      // not over the line yet
        {GameData::TIME_TRIAL, 3, -1, 4}, // no cap outside normal races
        {GameData::CHECK_POINT, 2, -3, 5},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ResultTexts::laps(c.mode, c.numberRaces, c.playerLeft), c.shown)
            << c.mode << " " << c.numberRaces << " " << c.playerLeft;
}

// Only the level's reward is cut on a replay, while the cash is added whole: 400 + 150 = 550. For
// 999 the share is 399.6, shown as 399.
TEST(ResultTexts, RankAndRewardWithTheReplayShare) {
    EXPECT_EQ(ResultTexts::rank(1), "1");
    EXPECT_EQ(ResultTexts::rank(6), "6");
    struct Case {
        int reward;
        bool hadStars;
        int dollar;
        const char* shown;
    };
    const Case cases[] = {
        {1000, true, 150, "550$"}, // 40 % of a replayed level's reward plus the track's cash
        {1000, false, 150, "1150$"},
        {999, true, 0, "399$"}, // truncated
        {0, true, 35, "35$"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ResultTexts::reward(c.reward, c.hadStars, c.dollar), c.shown) << c.reward;
}

namespace {

// A running race with three hand-made cars: the player second, 150 picked up.
struct ResultScreensTest : ScreensTest {
    // Owned here; the car manager gets only the bare pointer, so this object must live as long as
    // the race uses it.
    std::unique_ptr<PlayerCarController> player;

    void makeRace() {
        startRace();
        // A fatal assertion inside startRace returns only from startRace, so without this check
        // the code below would go on with a race that was not set up.
        if (HasFatalFailure()) return;
        buildScreens();
        CarManager* cm = game->carManager.get();
        cm->carList.clear();
        for (int id = 0; id < 3; ++id)
            cm->carList.push_back(GameObject::create("Car" + std::to_string(id)));
        player = std::make_unique<PlayerCarController>(cm->carList[0]->addComponent<CarData>());
        player->dollar = 150;
        cm->playerCarController = player.get();
        cm->enemyCarController.assign(3, nullptr);
        cm->initCarInfo();
        // Done after initCarInfo, so that it is not overwritten: exchanging the first two entries
        // puts car 0, the player, in second place.
        std::swap(cm->carDistance[0], cm->carDistance[1]);
        // Finished: with numberRaces at 3 the lap count comes to 4 before any cap.
        cm->carInfo[0]->numberRaces = -1;
        game->setReward(1000);
    }
};

} // namespace

TEST_F(ResultScreensTest, WonScreenFillsItsTextsWhenItOpens) {
    GameData::numberRaces = 3;
    GameData::level = 4;
    // Earlier stars make this a replay, so the reward text is 40 % of 1000 plus 150, which is 550.
    ProfileManager::userProfile->MapProfile()[4].setLastReward(2);
    makeRace();
    ASSERT_EQ(game->carManager->getOrder(0), 2);
    won->m_TextTime->text = "stale";
    won->gameObject()->setActive(true);
    EXPECT_EQ(won->m_TextRank->text, "2");
    EXPECT_EQ(won->m_TextLaps->text, "3");
    EXPECT_EQ(won->m_TextReward->text, "550$");
    EXPECT_EQ(won->m_TextTime->text, ui::clockText(game->DeltaTime()));
    EXPECT_TRUE(std::regex_match(won->m_TextTime->text, std::regex("[0-9]+:[0-5][0-9]")))
        << won->m_TextTime->text;
    EXPECT_EQ(won->m_TxtCash->text, std::to_string(cash()));
    EXPECT_EQ(won->m_TxtStar->text, std::to_string(ProfileManager::userProfile->Star()));
}

TEST_F(ResultScreensTest, LostScreenShowsTheCashBankedBeforeItOpened) {
    GameData::numberRaces = 3;
    GameData::selectedMode = GameData::TIME_TRIAL;
    makeRace();
    // Read before loseGame, which banks the 150 picked up and then opens the window, so the cash
    // text must already include it.
    int before = cash();
    game->loseGame();
    ASSERT_TRUE(lost->gameObject()->activeSelf());
    EXPECT_EQ(lost->m_TextLaps->text, "4") << "no cap outside normal races";
    EXPECT_EQ(lost->m_TextReward->text, "1150$") << "a quick race shows the whole reward";
    EXPECT_EQ(lost->m_TxtCash->text, std::to_string(before + 150));
}

TEST_F(ResultScreensTest, AScreenWithoutACarManagerShowsNoFiguresAndSaysWhy) {
    // buildScene without startRace leaves no car manager to ask. The race figures must then be
    // blanked and the reason logged, while the wallet, which comes from the profile, is still
    // shown.
    buildScene();
    buildScreens();
    LogCapture log;
    won->m_TextRank->text = "old";
    won->gameObject()->setActive(true);
    EXPECT_EQ(won->m_TextRank->text, "");
    EXPECT_EQ(won->m_TxtCash->text, std::to_string(cash()));
    EXPECT_TRUE(log.contains("no race controller or car manager"));
}

TEST_F(ResultScreensTest, PauseScreenShowsTheWallet) {
    makeRace();
    // Set after the screens were built, so the text has to be read from the profile at the moment
    // of pausing.
    ProfileManager::userProfile->setCash(4321);
    game->pauseGame();
    EXPECT_EQ(paused->m_TxtCash->text, "4321");
    EXPECT_EQ(paused->m_TxtStar->text, std::to_string(ProfileManager::userProfile->Star()));
}
