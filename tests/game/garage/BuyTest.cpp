/*
 * Drives the pre-race shop screen with bare widgets and checks what it sells, what it shows and
 * where it leads. build() wires the widgets to a Buy component on an inactive canvas, and
 * activating the canvas plus one frame brings the screen to life, so anything the screen reads on
 * opening has to be set before that. Tests then send action strings through OnClick, or scripted
 * keys, and read labels, popups, coins and the static race settings in GameData. Table tests call
 * TearDown and SetUp for each row, which gives the row a new engine and profile store and means
 * the screen must be built again.
 */
#include "garage/Buy.h"

#include "engine/render/Texture.h"
#include "game/garage/GarageFixture.h"
#include "i18n/LanguageManager.h"
#include "race/GameData.h"

#include <functional>

using namespace nc;
using namespace nc::test;

namespace {

// The pre-race shop with bare widgets and six distinct map pictures.
struct BuyTest : GarageTest {
    // Both pointers are filled by build() and belong to the engine of the current SetUp, so after
    // a TearDown and SetUp pair they must not be used until build() has run again.
    Buy* screen = nullptr;
    GameObject* root = nullptr;

    // The canvas is made inactive before the component is added, so the screen does not start
    // while its widget pointers are still null. The caller activates root, and can change widgets
    // or GameData in between.
    void build() {
        root = GameObject::create("Canvas");
        root->setActive(false);
        screen = root->addComponent<Buy>();
        screen->m_TxtCash = text(root, "Cash");
        screen->m_TxtStar = text(root, "Star");
        screen->m_TxtOpponent = text(root, "Opponent");
        screen->m_TxtLap_Time = text(root, "LapTime");
        screen->m_TxtGoal = text(root, "Goal");
        screen->m_Txt1stPosPrice = text(root, "FirstPrice");
        screen->m_TxtNitroPrice = text(root, "NitroPrice");
        screen->m_Txt2XPrice = text(root, "X2Price");
        screen->btnFirstPos = button(root, "FirstPos");
        screen->btnFullNitro = button(root, "FullNitro");
        screen->btnX2 = button(root, "X2");
        screen->image = GameObject::create("Map", root)->addComponent<ui::Image>();
        // The sprites are empty because the map test compares pointers, not pixels; what matters
        // is that each city has its own object.
        for (auto* picture : {&screen->tokyo, &screen->hanoi, &screen->newyork, &screen->nevada,
                              &screen->china, &screen->france})
            *picture = std::make_shared<ui::Sprite>();
        screen->LoadingWindow = loadingWindow();
        screen->OutOfCashWindow = popup("OutOfCash");
        screen->FreeCashWindow = popup("FreeCash");
        screen->AlertWindow = popup("Alert");
        screen->AlertTitle = text(screen->AlertWindow, "Title");
        screen->AlertMessage = text(screen->AlertWindow, "Message");
    }
    void buildAndOpen() {
        build();
        root->setActive(true);
        frames(1);
    }

    // One boost for sale. The flag points at a static of GameData and so stays valid across
    // TearDown, while label and button take the screen as an argument because each build() makes a
    // new one.
    struct BoostRow {
        const char* action;
        int price;
        bool* flag;
        std::function<ui::Text*(Buy&)> label;
        std::function<ui::Button*(Buy&)> button;
    };
    static std::vector<BoostRow> boosts() {
        return {
            {"BUY_1ST_POS", 1500, &GameData::isFirstRacer, [](Buy& b) { return b.m_Txt1stPosPrice; },
             [](Buy& b) { return b.btnFirstPos; }},
            {"BUY_FULL_NITRO", 1800, &GameData::isNitroFull, [](Buy& b) { return b.m_TxtNitroPrice; },
             [](Buy& b) { return b.btnFullNitro; }},
            {"BUY_2X_REWARD", 2000, &GameData::isDoubleReward, [](Buy& b) { return b.m_Txt2XPrice; },
             [](Buy& b) { return b.btnX2; }},
        };
    }
};

} // namespace

// The flags are set to true first, so finding them false afterwards shows that opening the screen
// cleared them, not that they were never set.
TEST_F(BuyTest, EveryVisitStartsWithAllThreeBoostsForSale) {
    GameData::isFirstRacer = GameData::isNitroFull = GameData::isDoubleReward = true;
    buildAndOpen();
    for (const BoostRow& b : boosts()) {
        EXPECT_FALSE(*b.flag) << b.action;
        EXPECT_EQ(b.label(*screen)->text, std::to_string(b.price)) << b.action;
        EXPECT_TRUE(b.button(*screen)->interactable) << b.action;
    }
}

TEST_F(BuyTest, EachBoostCostsItsPriceSetsItsFlagAndIsFlushed) {
    for (const BoostRow& b : boosts()) {
        SCOPED_TRACE(b.action);
        // GoogleTest has already run SetUp once, so each row first undoes that or the previous
        // row's, and the last SetUp is paired with the framework's own TearDown.
        TearDown();
        SetUp();
        // The 250 extra coins show that exactly the price is taken: for the first boost 1750 -
        // 1500 leaves 250.
        user().setCash(b.price + 250);
        buildAndOpen();
        screen->OnClick(b.action);
        EXPECT_TRUE(*b.flag);
        EXPECT_EQ(user().Cash(), 250);
        EXPECT_EQ(b.label(*screen)->text, "已购买");
        EXPECT_FALSE(b.button(*screen)->interactable);
        // Counts the flags set besides the one just bought. Flags outlive the engine, so this also
        // relies on the screen clearing the previous row's purchase when it opens.
        int others = 0;
        for (const BoostRow& o : boosts())
            others += o.flag != b.flag && *o.flag ? 1 : 0;
        EXPECT_EQ(others, 0) << "only this boost";
        reload();
        EXPECT_EQ(ProfileManager::userProfile->Cash(), 250) << "the coins are flushed at once";
    }
}

// With 1500 coins the first boost leaves exactly 0, which must still count as affordable. The
// second costs 1800, so it opens the popup and leaves flag, coins and price label as they were.
TEST_F(BuyTest, ExactCoinsBuyOneBoostThenTheNextOpensOutOfCash) {
    user().setCash(1500);
    buildAndOpen();
    screen->OnClick("BUY_1ST_POS");
    EXPECT_TRUE(GameData::isFirstRacer);
    EXPECT_EQ(user().Cash(), 0);
    EXPECT_FALSE(screen->OutOfCashWindow->activeSelf());
    screen->OnClick("BUY_FULL_NITRO");
    EXPECT_TRUE(screen->OutOfCashWindow->activeSelf());
    EXPECT_FALSE(GameData::isNitroFull);
    EXPECT_EQ(user().Cash(), 0);
    EXPECT_EQ(screen->m_TxtNitroPrice->text, "1800");
}

TEST_F(BuyTest, TheMissionBriefFollowsTheMode) {
    struct Row {
        GameData::GAME_MODE mode;
        int laps;
        float duration;
        int enemies;
        const char* goal;
        const char* lapTime;
        const char* opponents;
    };
    // A normal race shows its laps and ignores the 60 seconds, while the two timed modes show the
    // duration and ignore the laps. Whole seconds print without decimals (90) and a fraction is
    // kept (75.5). Zero opponents is still written out.
    const Row rows[] = {
        {GameData::NORMAL, 3, 60, 5, "以3个领先位置结束比赛，赢得胜利", "3 圈", "5 对手"},
        {GameData::TIME_TRIAL, 2, 90, 3, "在规定的时间内完成3个领先位置", "90 秒", "3 对手"},
        {GameData::CHECK_POINT, 2, 75.5f, 0, "在规定的时间内获得足够的检查点", "75.5 秒", "0 对手"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.lapTime);
        TearDown();
        SetUp();
        GameData::selectedMode = r.mode;
        GameData::numberRaces = r.laps;
        GameData::duration = r.duration;
        GameData::numberEnemies = r.enemies;
        buildAndOpen();
        EXPECT_EQ(screen->m_TxtGoal->text, r.goal);
        EXPECT_EQ(screen->m_TxtLap_Time->text, r.lapTime);
        EXPECT_EQ(screen->m_TxtOpponent->text, r.opponents);
        // The static helpers are called with the same inputs as the screen, so label and helper
        // have to agree on the text.
        EXPECT_EQ(Buy::goalText(r.mode), r.goal);
        EXPECT_EQ(Buy::lapTimeText(r.mode, r.laps, r.duration), r.lapTime);
    }
}

TEST_F(BuyTest, AnUnknownModeLeavesTheBriefAsItIs) {
    // The value 7 matches none of the three modes in the test above, so the screen has no brief to
    // write.
    GameData::selectedMode = static_cast<GameData::GAME_MODE>(7);
    build();
    // These texts go in between build() and activation, since the screen would fill the labels on
    // opening; finding them unchanged proves that it skipped them.
    screen->m_TxtGoal->text = "goal";
    screen->m_TxtLap_Time->text = "laps";
    screen->m_TxtOpponent->text = "rivals";
    root->setActive(true);
    frames(1);
    EXPECT_EQ(screen->m_TxtGoal->text, "goal");
    EXPECT_EQ(screen->m_TxtLap_Time->text, "laps");
    EXPECT_EQ(screen->m_TxtOpponent->text, "rivals");
    EXPECT_EQ(screen->m_Txt1stPosPrice->text, "1500") << "the boosts are still shown";
}

TEST_F(BuyTest, TheMapPictureAndTheRaceSceneFollowTheSelectedMap) {
    struct Row {
        int map;
        std::shared_ptr<ui::Sprite> Buy::*picture;
        const char* scene;
    };
    // The last two rows lie outside the six maps, one below and one above. There the picture falls
    // back to New York but the race to SLevel_0, so the two fallbacks do not name the same map.
    const Row rows[] = {{0, &Buy::tokyo, "SLevel_0"},    {1, &Buy::hanoi, "SLevel_1"},
                        {2, &Buy::newyork, "SLevel_2"},  {3, &Buy::nevada, "SLevel_3"},
                        {4, &Buy::china, "SLevel_4"},    {5, &Buy::france, "SLevel_5"},
                        {-1, &Buy::newyork, "SLevel_0"}, {9, &Buy::newyork, "SLevel_0"}};
    for (const Row& r : rows) {
        SCOPED_TRACE("map " + std::to_string(r.map));
        TearDown();
        SetUp();
        GameData::selectedMap = static_cast<GameData::MAP_NAME>(r.map);
        // The screen is built inside a scene called "Buy" because sceneAfterLoading() waits for
        // the active scene's name to change. The builder also sets screen and root, so they are
        // read only after the load and a frame.
        engine->scenes().registerScene("Buy", [this](Scene&) {
            build();
            root->setActive(true);
        });
        ASSERT_TRUE(engine->scenes().loadScene("Buy"));
        frames(1);
        EXPECT_EQ(screen->image->sprite, screen->*r.picture);
        screen->OnClick("PLAY");
        // The wait ends after 30 frames, half a second of game time, and then returns the old
        // name, so a load that never happens fails here as "Buy" and does not hang.
        EXPECT_EQ(sceneAfterLoading(), r.scene);
    }
}

TEST_F(BuyTest, SpaceStartsTheRaceAndEscapeGoesBack) {
    const std::pair<Key, const char*> rows[] = {{Key::Space, "SLevel_4"}, {Key::Escape, "MainMenu"}};
    for (auto [key, scene] : rows) {
        SCOPED_TRACE(scene);
        TearDown();
        SetUp();
        // Map 4 is used so that the expected SLevel_4 cannot be mistaken for SLevel_0, which the
        // screen also picks for an unknown map.
        GameData::selectedMap = GameData::CHINA;
        engine->scenes().registerScene("Buy", [this](Scene&) {
            build();
            root->setActive(true);
        });
        ASSERT_TRUE(engine->scenes().loadScene("Buy"));
        frames(1);
        // The tap is only queued here; the screen reacts to it during the frames that
        // sceneAfterLoading() runs.
        Input::scripted().tapKey(key);
        EXPECT_EQ(sceneAfterLoading(), scene);
    }
}

TEST_F(BuyTest, BackGoesToTheMainMenu) {
    engine->scenes().registerScene("Buy", [this](Scene&) {
        build();
        root->setActive(true);
    });
    ASSERT_TRUE(engine->scenes().loadScene("Buy"));
    frames(1);
    screen->OnClick("BACK");
    EXPECT_EQ(sceneAfterLoading(), "MainMenu");
}

TEST_F(BuyTest, FreeCoinsWindowAndVideo) {
    buildAndOpen();
    screen->OnClick("FREE_COINS");
    EXPECT_TRUE(screen->FreeCashWindow->activeSelf());
    // The fixture sets the video mode to Instant, so the reward is already in the profile when
    // OnClick returns. The coin label is read only after another frame.
    screen->OnClick("WATCH");
    EXPECT_FALSE(screen->FreeCashWindow->activeSelf());
    EXPECT_EQ(user().Cash(), 10000);
    frames(1);
    EXPECT_EQ(screen->m_TxtCash->text, "10000");
    screen->openOutOfCash();
    screen->OnClick("CLOSE");
    EXPECT_FALSE(screen->OutOfCashWindow->activeSelf());
    // The trailing space makes this a different string from "PLAY", so no load may start even
    // after three frames.
    screen->OnClick("PLAY ");
    frames(3);
    EXPECT_FALSE(screen->LoadingWindow->activeSelf()) << "actions match exactly";
}

TEST_F(BuyTest, AlertTexts) {
    buildAndOpen();
    struct Row {
        void (Buy::*operation)();
        const char* title;
        const char* message;
        int cash;
        const char* englishTitle;
        const char* englishMessage;
    };
    // The cash column is the balance after the row, not the amount given: the first operation adds
    // 1000, and the other two must leave it at 1000.
    const Row rows[] = {
        {&Buy::HandelFreeCashSuccess, "恭喜!", "你获得了 <color=#F4DA0DFF>1000 </color> 金币", 1000,
         "CONGRATULATIONS!", "You got <color=#F4DA0DFF>1000 </color> coins"},
        {&Buy::HandelFailed, "抱歉!", "无法加载视频，请稍后再试", 1000, "SORRY!",
         "The video could not be loaded. Please try again later."},
        {&Buy::HandelSkiped, "抱歉!", "在到达结尾之前跳过视频", 1000, "SORRY!",
         "The video was skipped before the end."},
    };
    for (const Row& r : rows) {
        screen->OnClick("CLOSE");
        std::invoke(r.operation, screen);
        EXPECT_EQ(screen->AlertTitle->text, r.title);
        EXPECT_EQ(screen->AlertMessage->text, r.message);
        EXPECT_TRUE(screen->AlertWindow->activeSelf());
        EXPECT_FALSE(screen->OutOfCashWindow->activeSelf());
        EXPECT_EQ(user().Cash(), r.cash);
    }
    // English players read the same alerts from the phrase table.
    screen->localise = &LanguageManager::inDisplayLanguage;
    for (const Row& r : rows) {
        screen->OnClick("CLOSE");
        std::invoke(r.operation, screen);
        EXPECT_EQ(screen->AlertTitle->text, r.englishTitle);
        EXPECT_EQ(screen->AlertMessage->text, r.englishMessage);
    }
}
