/*
 * Checks which achievements a profile earns, how far each has progressed, and which texts go with
 * them. The fixture loads empty profiles from a scratch store, and the tests then change cars,
 * levels and counters through the live ProfileManager objects. Two answers are compared for the
 * same state: isReachAchievement on the counters, gathered into a set by lit(), and
 * AchievementRules::progress, which also gives the current and target numbers. The rules read both
 * profiles, so a user profile must be loaded before anything can be reached.
 */
#include "data/AchievementRules.h"
#include "data/Achievement.h"
#include "game/ScratchProfiles.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

using namespace nc;

namespace {

// A struct keeps the helpers public: the case lambdas call them through a plain
// AchievementRulesTest&, which protected members would not allow from a TEST_F body.
struct AchievementRulesTest : ::testing::Test {
    test::ScratchProfiles profiles{"achievements"};

    // Reads the manager's pointer on each call, so no reference is held across the resetForTests
    // and init that run between cases.
    UserProfile& user() { return *ProfileManager::userProfile; }
    AchievementProfile& counters() { return *ProfileManager::achievementProfile; }

    // Buys cars 0 to cars - 1, so car 0 is part of the number: own(5) meets the five-car rule, but
    // own(1) lights nothing. Nothing here checks the range, and the tests stay within ten cars.
    void own(int cars) {
        for (int i = 0; i < cars; ++i)
            user().CarProfile()[static_cast<std::size_t>(i)].setIsBought(true);
    }
    // Fully upgraded means 5 in all four stats; with one of them at 4 the car lights 6 but not 7.
    // The car is not bought here, as the upgrade rules do not ask for ownership.
    void fullyUpgrade(int car) {
        CarProfile& c = user().CarProfile()[static_cast<std::size_t>(car)];
        c.setAcceleration(5);
        c.setSpeed(5);
        c.setHandling(5);
        c.setNitro(5);
    }
    void allLevels(int stars) {
        for (MapProfile& level : user().MapProfile())
            level.setLastReward(stars);
    }
    // Starts at -2 and ends at COUNT + 2, so an id outside the table that wrongly lit would show
    // up in the set.
    std::set<int> lit() {
        std::set<int> ids;
        for (int id = -2; id < AchievementRules::COUNT + 3; ++id)
            if (counters().isReachAchievement(id)) ids.insert(id);
        return ids;
    }
};

} // namespace

TEST_F(AchievementRulesTest, AFreshProfileLightsNothing) {
    EXPECT_TRUE(lit().empty());
    for (int id = 0; id < AchievementRules::COUNT; ++id)
        EXPECT_FALSE(AchievementRules::progress(id, user(), counters()).reached()) << id;
}

// Each case sets up a profile on one side of a rule's edge; `lights` is what it must light.
TEST_F(AchievementRulesTest, EachRuleAtItsEdges) {
    struct Case {
        const char* what;
        std::function<void(AchievementRulesTest&)> setUp;
        std::set<int> lights;
    };
    // Many cases sit in pairs around a threshold, such as 49 and 50 quick wins. The sets are
    // complete, so a higher tier lists the lower ones too: 50 wins give {8, 9}. Upgrading cars 0
    // and 9 gives {6, 7, 12} without 1, because neither was bought.
    const std::vector<Case> cases = {
        {"one level with a star", [](auto& t) { t.user().MapProfile()[35].setLastReward(1); }, {0}},
        {"car 0 alone is not a new car", [](auto& t) { t.own(1); }, {}},
        {"car 9 owned", [](auto& t) { t.user().CarProfile()[9].setIsBought(true); }, {1}},
        {"four cars", [](auto& t) { t.own(4); }, {1}},
        {"cars 0 to 4", [](auto& t) { t.own(5); }, {1, 2}},
        {"nine cars", [](auto& t) { t.own(9); }, {1, 2}},
        {"all ten cars", [](auto& t) { t.own(10); }, {1, 2, 3}},
        {"all levels at 3 stars", [](auto& t) { t.allLevels(3); }, {0, 4}},
        {"one level at 2 stars",
         [](auto& t) {
             t.allLevels(3);
             // LastReward keeps the best, so the one level is laid down from scratch.
             t.user().MapProfile()[17] = MapProfile(17);
             // 35 of the 36 levels keep 3 stars, which is one short for 4, while 0 needs just one
             // level with a star.
             t.user().MapProfile()[17].setLastReward(2);
         },
         {0}},
        {"top speed reached", [](auto& t) { t.counters().setIsReachTopSpeed(true); }, {5}},
        {"one stat at level 1", [](auto& t) { t.user().CarProfile()[3].setHandling(1); }, {6}},
        {"four stats at 4",
         [](auto& t) {
             CarProfile& c = t.user().CarProfile()[2];
             c.setAcceleration(4);
             c.setSpeed(5);
             c.setHandling(5);
             c.setNitro(5);
         },
         {6}},
        {"one car fully upgraded", [](auto& t) { t.fullyUpgrade(0); }, {6, 7}},
        {"two cars fully upgraded",
         [](auto& t) {
             t.fullyUpgrade(0);
             t.fullyUpgrade(9);
         },
         {6, 7, 12}},
        {"four cars fully upgraded",
         [](auto& t) {
             for (int i = 0; i < 4; ++i)
                 t.fullyUpgrade(i);
         },
         {6, 7, 12}},
        {"five cars fully upgraded",
         [](auto& t) {
             for (int i = 0; i < 5; ++i)
                 t.fullyUpgrade(i);
         },
         {6, 7, 12, 13}},
        {"all ten cars fully upgraded",
         [](auto& t) {
             for (int i = 0; i < 10; ++i)
                 t.fullyUpgrade(i);
         },
         {6, 7, 12, 13, 14}},
        {"9 quick wins", [](auto& t) { t.counters().setNumberQuickRaceWon(9); }, {}},
        {"10 quick wins", [](auto& t) { t.counters().setNumberQuickRaceWon(10); }, {8}},
        {"49 quick wins", [](auto& t) { t.counters().setNumberQuickRaceWon(49); }, {8}},
        {"50 quick wins", [](auto& t) { t.counters().setNumberQuickRaceWon(50); }, {8, 9}},
        {"99 quick wins", [](auto& t) { t.counters().setNumberQuickRaceWon(99); }, {8, 9}},
        {"100 quick wins", [](auto& t) { t.counters().setNumberQuickRaceWon(100); }, {8, 9, 10}},
        {"a career win without nitro", [](auto& t) { t.counters().setIsNitroUsed(false); }, {11}},
        {"two shares", [](auto& t) { t.counters().setShareFacebookTime(2); }, {}},
        {"three shares", [](auto& t) { t.counters().setShareFacebookTime(3); }, {15}},
        {"an account connected", [](auto& t) { t.counters().setIsConnectFacebook(true); }, {16}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Not reopen(), which would load the same file and could bring back the previous case's
        // values. The file is removed after the store closes and before it opens again, so init
        // starts from nothing.
        ProfileManager::resetForTests();
        PreferenceStore::close();
        std::filesystem::remove(profiles.file());
        PreferenceStore::open(profiles.file());
        ProfileManager::init();
        c.setUp(*this);
        // Comparing whole sets catches an achievement that lights too early as well as one that
        // stays dark.
        EXPECT_EQ(lit(), c.lights);
        // The progress shown on the screen agrees with the rule.
        for (int id = 0; id < AchievementRules::COUNT; ++id)
            EXPECT_EQ(AchievementRules::progress(id, user(), counters()).reached(), c.lights.count(id) > 0)
                << id;
    }
}

TEST_F(AchievementRulesTest, ProgressCountsTowardsTheTarget) {
    own(3);
    fullyUpgrade(1);
    counters().setNumberQuickRaceWon(37);
    user().MapProfile()[0].setLastReward(3);
    user().MapProfile()[1].setLastReward(2);
    struct Expect {
        int id, current, target;
    };
    // The current number is not capped at the target: two levels with stars give 2 of 1 for id 0.
    // With cars 0 to 2 owned, id 1 counts 2 because it skips car 0, while ids 2 and 3 count 3.
    // Only level 0 has 3 stars, hence 1 of 36 for id 4.
    for (const Expect& e :
         {Expect{0, 2, 1}, Expect{1, 2, 1}, Expect{2, 3, 5}, Expect{3, 3, 10}, Expect{4, 1, 36},
          Expect{7, 1, 1}, Expect{9, 37, 50}, Expect{12, 1, 2}, Expect{14, 1, 10}, Expect{15, 0, 3}}) {
        AchievementProgress p = AchievementRules::progress(e.id, user(), counters());
        EXPECT_EQ(p.current, e.current) << e.id;
        EXPECT_EQ(p.target, e.target) << e.id;
    }
    // Ids outside the table still return a progress value; it must not count as reached, which a
    // bare comparison of 0 with 0 would grant.
    EXPECT_EQ(AchievementRules::progress(17, user(), counters()).target, 0);
    EXPECT_FALSE(AchievementRules::progress(-1, user(), counters()).reached());
}

TEST_F(AchievementRulesTest, NamesAndDescriptionsByIdAndEmptyOutside) {
    // Rows 2 and 3 say collector and enthusiast: the words for a collecting
    // machine and a threaded nut were wrong.
    const std::pair<const char*, const char*> rows[AchievementRules::COUNT] = {
        {"第一滴血", "在职业模式下赢得1轮"},
        {"新车气味", "买一辆新车"},
        {"汽车收藏家", "拥有5辆车"},
        {"汽车迷", "购买所有汽车"},
        {"全明星", "在职业生涯中赢得全部星星"},
        {"火速燃烧", "最高时速达到300公里以上"},
        {"能工巧匠", "买一辆车并升级"},
        {"机械师", "购买1辆车的所有升级"},
        {"热手", "在快速比赛模式下赢得10轮"},
        {"怒不可遏", "在快速比赛模式下赢得50轮"},
        {"百夫长", "在快速比赛模式下赢得100轮"},
        {"跛鳖千里", "不使用氮气赢得职业模式"},
        {"最大功率", "全面升级2辆车"},
        {"尽情摇摆", "全面升级5辆车"},
        {"终极升级", "全面升级10辆车"},
        {"分担痛苦", "在FACEBOOK上分享3次"},
        {"接通电源", "连接FACEBOOK"},
    };
    // The position in rows is the id, so the order matters. A surplus row does not compile, but a
    // missing one leaves null pointers to compare with.
    for (int id = 0; id < AchievementRules::COUNT; ++id) {
        EXPECT_EQ(Achievement::getAchievementName(id), rows[id].first) << id;
        EXPECT_EQ(Achievement::getAchievementDescription(id), rows[id].second) << id;
    }
    for (int id : {-1, 17, 1000}) {
        EXPECT_EQ(Achievement::getAchievementName(id), "") << id;
        EXPECT_EQ(Achievement::getAchievementDescription(id), "") << id;
    }
}

TEST_F(AchievementRulesTest, WithoutTheUserProfileNothingIsReached) {
    // Made outside the manager, so it outlives the reset below. Its top speed flag would light 5
    // if a user profile were loaded, so the false result comes from the absent profile alone.
    AchievementProfile lone;
    lone.setIsReachTopSpeed(true);
    ProfileManager::resetForTests();
    EXPECT_FALSE(lone.isReachAchievement(5));
}
