/*
 * Checks the level panels of the career and quick-race screens: when a level is locked, what a
 * panel shows, and what choosing it writes. Panels are built from bare widgets and compute their
 * contents when they become active, so tests set the profile first or hide and show the panel
 * again. A click on PLAY checks the carousel's centred index, fills GameData, names the next scene
 * and opens the loading window. GameData, LoadingScreen::sceneName and the two Instance pointers
 * are static, so their values carry over between steps and tests set those they depend on.
 */
#include "data/ProfileManager.h"
#include "engine/prefs/PreferenceStore.h"
#include "game/frontend/FrontendFixture.h"
#include "race/CareerLevels.h"

using namespace nc;
using namespace nc::test;

namespace {

struct MapPanelsTest : FrontendTest {
    GameObject* loading = nullptr;
    GameObject* alert = nullptr;
    ui::Text* message = nullptr;
    CareerMod* career = nullptr;
    QuickRace* quick = nullptr;

    void SetUp() override {
        FrontendTest::SetUp();
        loading = loadingWindow();
        alert = GameObject::create("AlertWindow");
        // The alert starts hidden, so finding it active later proves that a click opened it.
        alert->setActive(false);
        message = text(alert, "Message");
        // The carousels only for their centred index: never started.
        GameObject* holder = GameObject::create("Carousels");
        holder->setActive(false);
        career = holder->addComponent<CareerMod>();
        quick = holder->addComponent<QuickRace>();
        CareerMod::Instance = career;
        QuickRace::Instance = quick;
    }
    void TearDown() override {
        // The pointers are cleared before the base class takes the scene down, so they do not
        // outlive the carousels they point to.
        CareerMod::Instance = nullptr;
        QuickRace::Instance = nullptr;
        FrontendTest::TearDown();
    }

    // A career panel with every widget, enabled (as the carousel shows it).
    MapCM* careerPanel(int level) {
        GameObject* o = GameObject::create("Level" + std::to_string(level));
        // The object stays inactive while the fields are filled in. Activating it at the end is
        // what makes the panel compute its contents, and by then every widget it uses must be set.
        o->setActive(false);
        MapCM* p = o->addComponent<MapCM>();
        p->index = level;
        p->btnPlay = GameObject::create("Play", o);
        p->btnLock = GameObject::create("Lock", o);
        p->LoadingWindow = loading;
        p->AlertWindow = alert;
        p->txtMessage = message;
        p->stras = stars(o);
        p->txtP1 = text(o, "P1");
        p->txtP2 = text(o, "P2");
        p->txtP3 = text(o, "P3");
        p->modeLabel = text(o, "Mode");
        o->setActive(true);
        return p;
    }
    MapQR* quickPanel(int number) {
        GameObject* o = GameObject::create("Map" + std::to_string(number));
        o->setActive(false);
        MapQR* p = o->addComponent<MapQR>();
        // A quick-race panel gets no play or lock buttons and no alert window; its number picks
        // both the map and the level whose stars are shown.
        p->index = number;
        p->LoadingWindow = loading;
        p->stras = stars(o);
        p->txtP1 = text(o, "P1");
        p->txtP2 = text(o, "P2");
        p->txtP3 = text(o, "P3");
        o->setActive(true);
        return p;
    }
    static void setStars(int level, int stars) {
        // setLastReward keeps the best result, so this helper can raise a level's stars but not
        // lower them. The total is computed again because the lock rule reads it.
        ProfileManager::userProfile->MapProfile()[static_cast<size_t>(level)].setLastReward(stars);
        ProfileManager::userProfile->calculateStar();
    }
};

// The messages are kept in parts because the level number goes between the first two, and each
// part is translated separately.
const std::string PREVIOUS = "你必须完成关卡：";
const std::string PREVIOUS_END = " 才可以解锁!";
const std::string ALL_STARS = "你必须在所有较低级别获得3星才能玩这个游戏！";

} // namespace

TEST_F(MapPanelsTest, UnlockRuleByStarsOrByThePreviousLevel) {
    // The total and the previous level's stars are given separately and need not agree, so each
    // rule can be tested without the other.
    struct Case {
        int level;
        int total;    // stars in all
        int previous; // stars on the level before
        bool locked;
        std::string message;
    };
    // Levels 4 to 9 and 22 to 27 are tested at their ends and need 3 stars for every lower level:
    // level 4 needs 12, level 22 needs 66. The others need at least one star on the level before.
    // The number in the message counts from 1, so level 3 names level 3, which has index 2.
    const Case cases[] = {
        {0, 0, 0, false, ""},
        {1, 0, 0, true, PREVIOUS + "1" + PREVIOUS_END},
        {1, 0, 1, false, ""},
        {3, 30, 0, true, PREVIOUS + "3" + PREVIOUS_END},
        {4, 11, 3, true, ALL_STARS},
        {4, 12, 0, false, ""}, // the star rule alone, whatever level 3 holds
        {9, 26, 3, true, ALL_STARS},
        {9, 27, 0, false, ""},
        {10, 108, 0, true, PREVIOUS + "10" + PREVIOUS_END}, // level 9 must have stars whatever the total
        {10, 0, 1, false, ""},
        {21, 60, 2, false, ""},
        {22, 65, 3, true, ALL_STARS},
        {22, 66, 0, false, ""},
        {27, 81, 0, false, ""},
        {28, 99, 0, true, PREVIOUS + "28" + PREVIOUS_END},
        {35, 0, 1, false, ""},
        {36, 0, 1, false, ""}, // past the table: the previous-level rule
        {36, 0, 0, true, PREVIOUS + "36" + PREVIOUS_END},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level) + " with " + std::to_string(c.total) + " stars");
        // With 37 entries, level 36 can be tested too, although the table ends at 35. Level 0 has
        // no level before it and stays open.
        std::vector<int> levels(37, 0);
        if (c.level > 0) levels[static_cast<size_t>(c.level - 1)] = c.previous;
        MapCM::Lock lock = MapCM::unlockRule(c.level, c.total, levels);
        EXPECT_EQ(lock.locked, c.locked);
        EXPECT_EQ(lock.message, c.message);
    }
}

TEST_F(MapPanelsTest, ANewProfileOpensOnlyTheFirstLevel) {
    // The sample takes in both lock rules: 1, 10 and 35 wait for the previous level, 4 and 22 for
    // the star total.
    for (int level : {0, 1, 4, 10, 22, 35}) {
        SCOPED_TRACE(level);
        MapCM* p = careerPanel(level);
        EXPECT_EQ(p->isLockedLevel, level != 0);
        EXPECT_EQ(p->btnPlay->activeSelf(), level == 0);
        EXPECT_EQ(p->btnLock->activeSelf(), level != 0);
        EXPECT_EQ(shown(p->stras), 0);
        EXPECT_EQ(p->message.empty(), level == 0);
    }
}

TEST_F(MapPanelsTest, APanelShowsItsModeRewardsAndStarsWhenItIsShown) {
    struct Case {
        int level;
        GameData::MAP_NAME map;
        GameData::GAME_MODE mode;
        const char* label;
        const char* p1;
        const char* p2;
        const char* p3;
    };
    // Maps do not simply repeat every six levels: level 5 is NEVADA but level 35 is PARIS. Apart
    // from level 0 these panels are locked, and they must still show their mode and rewards.
    const Case cases[] = {
        {0, GameData::HANOI, GameData::NORMAL, "经典赛", "1200", "600", "250"},
        {2, GameData::TOKYO, GameData::CHECK_POINT, "检查点赛", "2000", "1200", "520"},
        {5, GameData::NEVADA, GameData::TIME_TRIAL, "计时赛", "3500", "1500", "700"},
        {12, GameData::HANOI, GameData::CHECK_POINT, "检查点赛", "1500", "700", "220"},
        {13, GameData::CHINA, GameData::TIME_TRIAL, "计时赛", "3000", "1500", "700"},
        {35, GameData::PARIS, GameData::TIME_TRIAL, "计时赛", "3500", "1500", "700"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        MapCM* p = careerPanel(c.level);
        EXPECT_EQ(p->map, c.map);
        EXPECT_EQ(p->mod, c.mode);
        EXPECT_EQ(p->modeLabel->text, c.label);
        EXPECT_EQ(p->txtP1->text, c.p1);
        EXPECT_EQ(p->txtP2->text, c.p2);
        EXPECT_EQ(p->txtP3->text, c.p3);
    }
}

TEST_F(MapPanelsTest, StarsAndTheLockAreRecomputedEachTimeThePanelIsShown) {
    MapCM* p = careerPanel(12);
    ASSERT_TRUE(p->isLockedLevel);
    // A star on level 11 unlocks level 12; the 2 stars on level 12 itself are what the icons show.
    // The panel already on screen does not follow the profile, so it is hidden and shown again.
    setStars(11, 1);
    setStars(12, 2);
    p->gameObject()->setActive(false);
    p->gameObject()->setActive(true);
    EXPECT_FALSE(p->isLockedLevel);
    EXPECT_TRUE(p->message.empty());
    EXPECT_TRUE(p->btnPlay->activeSelf());
    EXPECT_FALSE(p->btnLock->activeSelf());
    EXPECT_EQ(shown(p->stras), 2);
    EXPECT_TRUE(p->stras[0]->activeSelf() && p->stras[1]->activeSelf()) << "the first ones";
}

TEST_F(MapPanelsTest, ChoosingALevelWritesOnlyItsModesSettings) {
    struct Case {
        int level;
        GameData::MAP_NAME map;
        GameData::GAME_MODE mode;
        int laps;
        float duration;
        int checkpoints;
        int enemies;
    };
    // In this order, each on top of the one before.
    const Case cases[] = {
        {0, GameData::HANOI, GameData::NORMAL, 2, 120, 4, 4},     // defaults kept but laps
        {2, GameData::TOKYO, GameData::CHECK_POINT, 2, 90, 3, 3}, // laps left at 2
        {3, GameData::PARIS, GameData::TIME_TRIAL, 2, 120, 3, 4}, // checkpoints left at 3
        {8, GameData::NEWYORK, GameData::NORMAL, 2, 120, 3, 1},   // time left at 120
        {34, GameData::NEVADA, GameData::CHECK_POINT, 2, 150, 9, 2},
        {33, GameData::NEWYORK, GameData::NORMAL, 3, 150, 9, 5},
    };
    // Known starting values are needed because GameData is static and may hold what an earlier
    // test left there.
    GameData::numberRaces = 1;
    GameData::duration = 120;
    GameData::numberCheckpoints = 4;
    // NORMAL writes the laps, CHECK_POINT the time and the checkpoints, TIME_TRIAL the time; the
    // rest stays as the case before left it. So level 33 sets 3 laps and still has the 150 seconds
    // and 9 checkpoints from level 34.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        setStars(c.level > 0 ? c.level - 1 : 0, 3);
        // 108 is 36 levels with 3 stars, enough for the star rule at any level. It must come after
        // setStars, which recomputes the total from the levels.
        ProfileManager::userProfile->setStar(108);
        MapCM* p = careerPanel(c.level);
        ASSERT_FALSE(p->isLockedLevel);
        // The panel plays only while it is the centred one, so the carousel index has to match its
        // level.
        career->index = c.level;
        loading->setActive(false);
        p->OnClick("PLAY");
        EXPECT_EQ(GameData::selectedMap, c.map);
        EXPECT_EQ(GameData::selectedMode, c.mode);
        EXPECT_EQ(GameData::numberRaces, c.laps);
        EXPECT_FLOAT_EQ(GameData::duration, c.duration);
        EXPECT_EQ(GameData::numberCheckpoints, c.checkpoints);
        EXPECT_EQ(GameData::numberEnemies, c.enemies);
        EXPECT_EQ(GameData::level, c.level);
        EXPECT_EQ(ProfileManager::userProfile->SelectedMap(), c.level);
        EXPECT_EQ(LoadingScreen::sceneName, "Buy");
        EXPECT_TRUE(loading->activeSelf());
    }
}

TEST_F(MapPanelsTest, TheChosenLevelIsFlushedAndOpensTheShop) {
    MapCM* p = careerPanel(0);
    // An unrelated entry waits in memory; finding it in the file shows that the click flushed the
    // whole store.
    PreferenceStore::instance().setInt("before-choosing", 1);
    p->OnClick("PLAY");
    EXPECT_TRUE(fileHas("before-choosing")) << "the store is flushed";
    // The loading window needs a few frames to change the scene, so the name is checked after
    // them.
    settle();
    EXPECT_EQ(sceneName(), "Buy");
    profiles->reopen();
    EXPECT_EQ(ProfileManager::userProfile->SelectedMap(), 0);
}

TEST_F(MapPanelsTest, OnlyTheCentredPanelPlaysButAnyPanelExplainsItsLock) {
    GameData::level = -1;
    MapCM* open = careerPanel(0);
    // Level 0 is unlocked but no longer centred, so PLAY must leave the level, the window and the
    // profile as they were.
    career->index = 1;
    open->OnClick("PLAY");
    EXPECT_EQ(GameData::level, -1);
    EXPECT_FALSE(loading->activeSelf());
    EXPECT_EQ(ProfileManager::userProfile->SelectedMap(), 0);

    MapCM* locked = careerPanel(7);
    // Level 7 is not centred either, yet its lock message must appear: LOCKED does not look at the
    // carousel index.
    locked->OnClick("LOCKED");
    EXPECT_TRUE(alert->activeSelf());
    EXPECT_EQ(message->text, ALL_STARS);
    alert->setActive(false);
    MapCM* next = careerPanel(1);
    next->OnClick("LOCKED");
    EXPECT_TRUE(alert->activeSelf());
    EXPECT_EQ(message->text, PREVIOUS + "1" + PREVIOUS_END);

    // The translation works phrase by phrase around the number.
    next->localise = [](const std::string& t) {
        // Text that matches neither phrase comes back unchanged, so the number stays and the parts
        // join to "Finish level 1 first".
        return t == PREVIOUS ? std::string("Finish level ") : t == PREVIOUS_END ? std::string(" first") : t;
    };
    next->OnClick("LOCKED");
    EXPECT_EQ(message->text, "Finish level 1 first");
    // Action names are matched exactly, so "play" in lower case is as unknown as an empty name,
    // and neither window opens.
    for (const char* other : {"play", "CLOSE_ALERT", ""}) {
        alert->setActive(false);
        open->OnClick(other);
        EXPECT_FALSE(alert->activeSelf()) << other;
        EXPECT_FALSE(loading->activeSelf()) << other;
    }
}

TEST_F(MapPanelsTest, QuickRacePanelsShowFixedRewardsAndTheSameNumberedLevelsStars) {
    // Level 3 gets 3 stars and level 4 gets 1, so just the panels with those numbers show icons
    // and a shifted index would be noticed.
    setStars(3, 3);
    setStars(4, 1);
    const GameData::MAP_NAME maps[] = {GameData::HANOI, GameData::CHINA,   GameData::TOKYO,
                                       GameData::PARIS, GameData::NEWYORK, GameData::NEVADA};
    for (int number = 0; number < 6; ++number) {
        SCOPED_TRACE(number);
        MapQR* p = quickPanel(number);
        EXPECT_EQ(p->map, maps[number]);
        EXPECT_EQ(p->txtP1->text, "800");
        EXPECT_EQ(p->txtP2->text, "700");
        EXPECT_EQ(p->txtP3->text, "600");
        EXPECT_EQ(shown(p->stras), number == 3 ? 3 : number == 4 ? 1 : 0);
    }
}

TEST_F(MapPanelsTest, AQuickRaceKeepsTheChosenModeAndTouchesNoProfile) {
    ProfileManager::userProfile->setSelectedMap(17);
    // This entry must stay out of the file, which shows that a quick race starts without flushing
    // the store.
    PreferenceStore::instance().setInt("unflushed", 1);
    GameData::selectedMode = GameData::CHECK_POINT;
    // A career level is left over on purpose, because the click has to replace it with -1.
    GameData::level = 9;
    MapQR* p = quickPanel(4);
    quick->index = 4;
    p->OnClick("PLAY");
    EXPECT_EQ(GameData::selectedMap, GameData::NEWYORK);
    EXPECT_EQ(GameData::selectedMode, GameData::CHECK_POINT);
    EXPECT_EQ(GameData::level, -1) << "no career level";
    EXPECT_EQ(GameData::numberRaces, 2);
    EXPECT_EQ(GameData::numberEnemies, 5);
    EXPECT_EQ(GameData::numberCheckpoints, 4);
    EXPECT_FLOAT_EQ(GameData::duration, 120);
    EXPECT_EQ(ProfileManager::userProfile->SelectedMap(), 17);
    EXPECT_FALSE(fileHas("unflushed"));
    EXPECT_EQ(LoadingScreen::sceneName, "Buy");
    EXPECT_TRUE(loading->activeSelf());

    // The values the first click changed are set back, so any effect of the off-centre click would
    // show.
    loading->setActive(false);
    LoadingScreen::sceneName = "MainMenu";
    GameData::level = 9;
    // Panel 4 is no longer centred, so PLAY must be ignored; LOCKED must not open anything here
    // either.
    quick->index = 3;
    p->OnClick("PLAY");
    p->OnClick("LOCKED");
    EXPECT_EQ(GameData::level, 9) << "an off-centre panel does nothing";
    EXPECT_FALSE(loading->activeSelf());
}
