/*
 * Checks the table lookups, the boost reset and the career level rows that set up a race. The
 * settings are static, so what one test writes is still there for the next, and the tests that
 * write them end with resetAll().
 */
#include "race/GameData.h"
#include "race/CareerLevels.h"

#include <gtest/gtest.h>

using namespace nc;

TEST(GameDataTest, LookupsFallBackToTheirDefaultRow) {
    EXPECT_EQ(GameData::getMapID(GameData::TOKYO), 0);
    EXPECT_EQ(GameData::getMapID(GameData::PARIS), 5);
    EXPECT_EQ(GameData::getMapID(-1), 0);
    EXPECT_EQ(GameData::getMapID(6), 0);

    EXPECT_EQ(GameData::GetCarColor(4), GameData::GetCarColor(10));
    EXPECT_EQ(GameData::GetCarColor(4), (Color{1, 0.973f, 0, 1}));
    // Numbers on both sides of the colour rows get white; a car name past the table is the one for
    // 0.
    EXPECT_EQ(GameData::GetCarColor(11), (Color{1, 1, 1, 1}));
    EXPECT_EQ(GameData::GetCarColor(0), (Color{1, 1, 1, 1}));
    EXPECT_EQ(GameData::GetCarColor(-3), (Color{1, 1, 1, 1}));
    EXPECT_EQ(GameData::GetCarColor(9), (Color{0, 0, 0, 1}));

    EXPECT_EQ(GameData::getCarName(0), "阿斯顿马丁DB9");
    EXPECT_EQ(GameData::getCarName(11), "阿斯顿马丁DB9");
    EXPECT_EQ(GameData::getCarName(3), "法拉利458");
    EXPECT_EQ(GameData::getCarName(10), "OTO");
}

TEST(GameDataTest, ResetItemClearsOnlyTheBoosts) {
    GameData::isFirstRacer = GameData::isNitroFull = GameData::isDoubleReward = true;
    GameData::numberRaces = 7;
    GameData::resetItem();
    EXPECT_FALSE(GameData::isFirstRacer || GameData::isNitroFull || GameData::isDoubleReward);
    EXPECT_EQ(GameData::numberRaces, 7);
    GameData::resetAll();
}

// A level row leaves the other modes' fields as they were: the duration of 77 survives a lap race,
// and the 3 laps survive the checkpoint level. Code that reads these fields has to look at
// selectedMode first.
TEST(CareerLevelsTest, LevelRowsWriteOnlyTheirModesFields) {
    GameData::resetAll();
    GameData::duration = 77;
    CareerLevels::apply(1); // China, normal, 3 laps, 5 opponents
    EXPECT_EQ(GameData::selectedMap, GameData::CHINA);
    EXPECT_EQ(GameData::selectedMode, GameData::NORMAL);
    EXPECT_EQ(GameData::numberRaces, 3);
    EXPECT_EQ(GameData::numberEnemies, 5);
    EXPECT_EQ(GameData::level, 1);
    EXPECT_FLOAT_EQ(GameData::duration, 77) << "a lap race leaves the duration alone";

    CareerLevels::apply(34); // Nevada checkpoints: 150 s, 9 checkpoints, 2 opponents
    EXPECT_EQ(GameData::selectedMap, GameData::NEVADA);
    EXPECT_EQ(GameData::selectedMode, GameData::CHECK_POINT);
    EXPECT_FLOAT_EQ(GameData::duration, 150);
    EXPECT_EQ(GameData::numberCheckpoints, 9);
    EXPECT_EQ(GameData::numberEnemies, 2);
    EXPECT_EQ(GameData::numberRaces, 3) << "kept from the previous level";

    // The 36 levels run through the same sequence of 18 maps twice, and the panel must name the
    // map the level row holds.
    for (int n = 0; n < 18; ++n)
        EXPECT_EQ(CareerLevels::panelMap(n), CareerLevels::panelMap(n + 18));
    for (int n = 0; n < 36; ++n)
        EXPECT_EQ(CareerLevels::level(n).map, CareerLevels::panelMap(n)) << n;
    // A level number past the table gets a fallback row.
    EXPECT_EQ(CareerLevels::level(99).map, GameData::HANOI);
    EXPECT_EQ(CareerLevels::level(99).enemies, 5);
    GameData::resetAll();
}
