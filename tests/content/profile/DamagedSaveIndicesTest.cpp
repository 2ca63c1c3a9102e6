#include "content/SceneTestFixture.h"
#include "data/DataEncryption.h"
#include "data/ProfileManager.h"
#include "engine/core/Core.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/render/Material.h"
#include "frontend/CareerMod.h"
#include "frontend/QuickRace.h"
#include "garage/ShowRoom.h"
#include "race/CarManager.h"
#include "race/CareerLevels.h"
#include "race/Game.h"
#include "race/GameData.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

using namespace nc;

namespace {

// A save whose numbers are well-formed but point outside the tables they
// index, opened by the screens that use them and raced with.
struct DamagedSaveIndicesTest : test::SceneTest {
    DamagedSaveIndicesTest() : SceneTest({.tag = "damaged-indices", .seed = 3, .autopilot = true}) {}

    // Looks in the active scene, so a pointer found earlier must not be used after the next load.
    template <class T> T* find() const { return engine->scenes().activeScene()->findComponent<T>(); }
    void load(const std::string& scene) {
        // A failed ASSERT leaves only this helper and not the test, which is why the callers check
        // what they find afterwards.
        ASSERT_TRUE(engine->scenes().loadScene(scene));
        frames(3);
    }

    // A player who owns car 4, races it in colour 6 and last chose level 5.
    void playForAWhile() {
        UserProfile& user = *ProfileManager::userProfile;
        user.CarProfile()[4].setIsBought(true);
        user.CarProfile()[4].setColor(6);
        user.setSelectedCar(4);
        user.setSelectedMap(5);
        ASSERT_TRUE(PreferenceStore::instance().flush());
    }
    // Writes one entry as the game would, then starts again from the file.
    void damage(const std::string& tag, const std::string& text) {
        // The tag is encrypted as well as the text, so the entry replaces the one the game reads.
        PreferenceStore::instance().setString(DataEncryption::Encrypt(tag), DataEncryption::Encrypt(text));
        ASSERT_TRUE(PreferenceStore::instance().flush());
        profiles->reopen();
    }
};

} // namespace

TEST_F(DamagedSaveIndicesTest, OutOfRangeIndicesReadAsTheirDefaultsOnEveryScreenAndInTheRace) {
    struct Case {
        const char* tag;
        int stored;
        int car, colour;   // as read back: the selected car and that car's colour
        int career, quick; // the centre panels of the two carousels
    };
    const int MAX = INT_MAX;
    // The last chosen level is kept as stored; each carousel wraps it onto its
    // own ring: past the end the first panel, below it the last one.
    const Case cases[] = {
        {"selectedCar", -1, 0, 9, 5, 5},  {"selectedCar", 10, 0, 9, 5, 5},  {"selectedCar", MAX, 0, 9, 5, 5},
        {"selectedMap", -1, 4, 6, 35, 5}, {"selectedMap", 36, 4, 6, 0, 0},  {"selectedMap", MAX, 4, 6, 0, 0},
        {"selectedMap", -7, 4, 6, 35, 5}, {"selectedMap", 35, 4, 6, 35, 0}, {"color_4", -1, 4, 4, 5, 5},
        {"color_4", 11, 4, 4, 5, 5},      {"color_4", MAX, 4, 4, 5, 5},     {"color_4", 10, 4, 10, 5, 5},
        {"selectedCar", 9, 0, 9, 5, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tag) + " = " + std::to_string(c.stored));
        TearDown();
        SetUp();
        playForAWhile();
        damage(c.tag, std::to_string(c.stored));
        UserProfile& user = *ProfileManager::userProfile;
        // Car 9 is not owned: a selection of it is in range and kept until the
        // race makes sure of an owned car.
        EXPECT_EQ(user.SelectedCar(), c.stored == 9 ? 9 : c.car);
        const int shown = c.stored == 9 ? 9 : c.car;
        EXPECT_EQ(user.CarProfile()[static_cast<size_t>(shown)].Color(), c.colour);

        load("CareerMod");
        ASSERT_NE(find<CareerMod>(), nullptr);
        EXPECT_EQ(find<CareerMod>()->index, c.career);
        load("QuickRace");
        ASSERT_NE(find<QuickRace>(), nullptr);
        EXPECT_EQ(find<QuickRace>()->index, c.quick);

        load("Showroom");
        ShowRoom* room = find<ShowRoom>();
        ASSERT_NE(room, nullptr);
        EXPECT_EQ(room->carIndex, shown);
        const Color paint = room->colorMaterial[static_cast<size_t>(shown)]->color();
        const Color race = GameData::GetCarColor(c.colour);
        if (c.colour < static_cast<int>(room->colors.size())) {
            EXPECT_EQ(paint.r, room->colors[static_cast<size_t>(c.colour)].r);
        } else {
            EXPECT_EQ(paint.r, race.r);
        }
        EXPECT_EQ(user.CarProfile()[static_cast<size_t>(shown)].Color(), c.colour)
            << "the showroom writes back what it shows";

        CareerLevels::applyQuickRace(GameData::CHINA, GameData::NORMAL);
        GameData::numberEnemies = 0;
        load("SLevel_" + std::to_string(GameData::getMapID(GameData::CHINA)));
        for (int i = 0; i < 600 && Game::GameState() == Game::START; ++i)
            frames(1);
        EXPECT_EQ(Game::GameState(), Game::RUNNING);
        Game* game = find<Game>();
        ASSERT_NE(game, nullptr);
        ASSERT_NE(game->carManager, nullptr);
        EXPECT_NE(game->carManager->playerscar, nullptr);
        EXPECT_EQ(user.SelectedCar(), c.car) << "the race runs with an owned car";
        const Color raced = game->colorMaterial[static_cast<size_t>(c.car)]->color();
        EXPECT_EQ(raced.r, GameData::GetCarColor(c.colour).r);
        EXPECT_EQ(raced.b, GameData::GetCarColor(c.colour).b);
        frames(60);
    }
}
