/*
 * Loads the showroom and shop scenes and works them as a player would, by clicking widgets. After
 * each press the tests look at the screen component, the user profile and the GameData flags, then
 * at the scene the game moves on to. The presses build on each other: coins, open windows and the
 * car on show carry over to the next step. Where saving matters, the profile store is reopened
 * before the values are read again.
 */
#include "content/SceneTestFixture.h"
#include "content/cars/CarPrefabs.h"
#include "data/ProfileManager.h"
#include "engine/core/Core.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Ui.h"
#include "frontend/LoadingScreen.h"
#include "garage/Buy.h"
#include "garage/ShowRoom.h"
#include "i18n/LanguageManager.h"
#include "race/GameData.h"
#include "vehicles/CarData.h"

#include <gtest/gtest.h>

using namespace nc;

namespace {

// The garage's scenes as the game builds them, headless, pressed through the
// widgets with the scripted mouse.
struct GarageScenesTest : test::SceneTest {
    GarageScenesTest() : SceneTest({.tag = "garage-scene"}) {}

    // The base SetUp comes first because the scene registry belongs to the engine. A scene that is
    // already registered is kept; otherwise a marker scene stands in so that navigation has
    // somewhere to arrive. The lambda may keep the name pointer after this method ends, since it
    // points to a string literal.
    void SetUp() override {
        SceneTest::SetUp();
        // Where the screens lead, for the scenes other screens have not filled in yet.
        for (const char* name : {"MainMenu", "CareerMod"})
            if (!engine->scenes().hasScene(name))
                engine->scenes().registerScene(
                    name, [name](Scene&) { GameObject::create(std::string("Marker:") + name); });
    }

    // Looks up the current profile on each call, so no reference is held across a reopening of the
    // store.
    UserProfile& user() const { return *ProfileManager::userProfile; }
    // Runs two frames after loading, before a test touches the widgets. A failed assertion here
    // leaves only this helper, and the calling test carries on to its own checks.
    void load(const std::string& scene) {
        ASSERT_TRUE(engine->scenes().loadScene(scene));
        frames(2);
    }
    // Clicks the button in the middle of where the last pass drew it; false
    // when no pointer reaches it there.
    bool press(ui::Button* b) { return b && clickMiddle(b); }
    // Names such as Buy and Close are looked up below a given window where it matters which one is
    // meant. A null button makes press() return false.
    bool press(const std::string& name, GameObject* under = nullptr) { return press(button(name, under)); }
};

} // namespace

TEST_F(GarageScenesTest, TheShowroomShowsTheRealCarModelsStandingStill) {
    load("Showroom");
    ShowRoom* screen = engine->scenes().activeScene()->findComponent<ShowRoom>();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->gameObject()->name(), "Platform");
    // These lists run parallel: one index picks the car, its paint material and its colour
    // entries, so they must have equal length.
    ASSERT_EQ(screen->cars.size(), 10u);
    ASSERT_EQ(screen->colorMaterial.size(), 10u);
    ASSERT_EQ(screen->colorTab.size(), 10u);
    ASSERT_EQ(screen->colors.size(), 10u);
    for (int car = 0; car < 10; ++car) {
        SCOPED_TRACE("car " + std::to_string(car));
        GameObject* model = screen->cars[static_cast<std::size_t>(car)];
        EXPECT_EQ(model->transform().parent(), &screen->transform()) << "the models turn with the platform";
        EXPECT_EQ(model->activeSelf(), car == 0);
        EXPECT_EQ(screen->colorMaterial[static_cast<std::size_t>(car)], content::carPaintMaterial(car));
        EXPECT_FALSE(model->getComponentsInChildren<MeshRenderer>(true).empty());
        // The models are full prefabs with their physics switched off, so they stay where the
        // platform puts them. These loops would also pass on empty lists; the check for exactly
        // one CarData is what proves the drivable prefab is there.
        for (auto* body : model->getComponentsInChildren<RigidBody>(true))
            EXPECT_FALSE(body->enabled());
        for (auto* c : model->getComponentsInChildren<Collider>(true))
            EXPECT_FALSE(c->enabled());
        for (auto* w : model->getComponentsInChildren<WheelCollider>(true))
            EXPECT_FALSE(w->enabled());
        auto data = model->getComponentsInChildren<CarData>(true);
        ASSERT_EQ(data.size(), 1u) << "the registered prefab, with its car data";
        EXPECT_FALSE(data[0]->enabled());
    }
    EXPECT_NE(Camera::main(), nullptr);
    for (ui::Text* t : {screen->m_TxtName, screen->m_TxtCash, screen->m_TxtStar, screen->m_TxtCarPrice,
                        screen->m_TxtUpgradePrice, screen->AlertTitle, screen->AlertMessage})
        EXPECT_NE(t, nullptr);
    for (ui::Image* bar : {screen->SpeedBar, screen->HandBar, screen->AccBar, screen->NitroBar})
        ASSERT_NE(bar, nullptr);
    for (GameObject* w :
         {screen->OutOfCashWindow, screen->FreeCashWindow, screen->AlertWindow, screen->LoadingWindow})
        ASSERT_TRUE(w && !w->activeSelf());
    EXPECT_FALSE(screen->PriceBox->activeSelf());
    EXPECT_TRUE(screen->BtnStart->gameObject()->activeInHierarchy());

    // The car on show keeps its place while the platform turns.
    Transform& body = screen->cars[0]->transform();
    // A copy of the position, not a reference, or the comparison would always give zero. Staying
    // in place under a turning parent means the car stands on the axis of rotation.
    Vec3 before = body.position();
    frames(120);
    EXPECT_NEAR(glm::length(body.position() - before), 0.0f, 1e-4f);
    // Without this check the one above would also pass on a platform that never moved.
    EXPECT_GT(std::abs(screen->transform().localEulerAngles().y), 1.0f) << "the platform turns";
}

TEST_F(GarageScenesTest, ShowroomButtonsBrowsePaintBuyUpgradeAndLeave) {
    load("Showroom");
    ShowRoom* screen = engine->scenes().activeScene()->findComponent<ShowRoom>();
    ASSERT_NE(screen, nullptr);

    // Browsing wraps around: back from car 0 gives 9, then two steps forward go through 0 to 1, a
    // car that still has its price showing.
    ASSERT_TRUE(press("PrevCar"));
    EXPECT_EQ(screen->carIndex, 9);
    ASSERT_TRUE(press("NextCar"));
    ASSERT_TRUE(press("NextCar"));
    EXPECT_EQ(screen->carIndex, 1);
    EXPECT_TRUE(screen->PriceBox->activeSelf());
    EXPECT_EQ(screen->m_TxtCarPrice->text, "40000");

    // Painting works before the car is bought, and both the profile and the shared material take
    // the colour.
    ASSERT_TRUE(press("Color3"));
    EXPECT_EQ(user().CarProfile()[1].Color(), 3);
    EXPECT_EQ(content::carPaintMaterial(1)->color(), GameData::GetCarColor(3));

    ASSERT_TRUE(press("Buy", screen->PriceBox));
    EXPECT_TRUE(screen->OutOfCashWindow->activeSelf()) << "no coins yet";
    ASSERT_TRUE(press("FREE COINS", screen->OutOfCashWindow));
    EXPECT_TRUE(screen->FreeCashWindow->activeSelf());
    EXPECT_FALSE(screen->OutOfCashWindow->activeSelf());
    EXPECT_FALSE(press("FreeCoins")) << "the open window covers the screen";
    ASSERT_TRUE(press("WATCH", screen->FreeCashWindow));
    // With the WATCH above, these three rounds make four rewards of 10000, exactly the 40000 the
    // car costs. The window closes after each one, which lets the next FreeCoins press get
    // through.
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(press("FreeCoins"));
        ASSERT_TRUE(press("WATCH", screen->FreeCashWindow));
    }
    EXPECT_EQ(user().Cash(), 40000);
    frames(1);
    EXPECT_EQ(screen->m_TxtCash->text, "40000") << "the label follows on the next frame";
    EXPECT_FALSE(screen->FreeCashWindow->activeSelf());

    ASSERT_TRUE(press("Buy", screen->PriceBox));
    EXPECT_TRUE(user().CarProfile()[1].IsBought());
    EXPECT_EQ(user().Cash(), 0);
    EXPECT_FALSE(screen->PriceBox->activeSelf());
    EXPECT_TRUE(screen->BtnStart->gameObject()->activeInHierarchy());

    ASSERT_TRUE(press("AddSPEED"));
    EXPECT_TRUE(screen->OutOfCashWindow->activeSelf());
    ASSERT_TRUE(press("Close", screen->OutOfCashWindow));
    EXPECT_FALSE(screen->OutOfCashWindow->activeSelf());
    // The purchase left no coins, so the first upgrade press could only open the window. With
    // coins the same press raises the level to 1, a fifth of the bar.
    user().setCash(1000);
    ASSERT_TRUE(press("AddSPEED"));
    EXPECT_EQ(user().CarProfile()[1].Speed(), 1);
    EXPECT_FLOAT_EQ(screen->SpeedBar->fillAmount, 0.2f);

    ASSERT_TRUE(press(screen->BtnStart));
    EXPECT_EQ(LoadingScreen::sceneName, "CareerMod");
    // The change of scene takes some frames, so this waits for at most 30 of them. If it never
    // comes, the check after the loop fails instead of the test hanging.
    for (int i = 0; i < 30 && sceneName() == "Showroom"; ++i)
        frames(1);
    EXPECT_EQ(sceneName(), "CareerMod");
    // Reopening the store makes these checks read what was saved, not what was still in memory.
    profiles->reopen();
    EXPECT_EQ(ProfileManager::userProfile->SelectedCar(), 1);
    EXPECT_EQ(ProfileManager::userProfile->CarProfile()[1].Speed(), 1);
    EXPECT_TRUE(ProfileManager::userProfile->CarProfile()[1].IsBought());
}

TEST_F(GarageScenesTest, ShowroomBackGoesToTheMainMenu) {
    load("Showroom");
    ASSERT_TRUE(press("Back"));
    // The target is set by the press itself, before the scene has changed.
    EXPECT_EQ(LoadingScreen::sceneName, "MainMenu");
    for (int i = 0; i < 30 && sceneName() == "Showroom"; ++i)
        frames(1);
    EXPECT_EQ(sceneName(), "MainMenu");
}

TEST_F(GarageScenesTest, TheShopSellsBoostsThroughItsButtonsAndStartsTheRace) {
    // Set to true first so that the clearing can be seen. Map, mode and duration must also be in
    // place before load(), because the picture and texts checked below come from them.
    GameData::isNitroFull = true;
    GameData::selectedMap = GameData::NEVADA;
    GameData::selectedMode = GameData::TIME_TRIAL;
    GameData::duration = 90;
    user().setCash(3500);
    load("Buy");
    Buy* screen = engine->scenes().activeScene()->findComponent<Buy>();
    ASSERT_NE(screen, nullptr);
    EXPECT_FALSE(GameData::isNitroFull) << "boosts are cleared on every visit";
    EXPECT_EQ(screen->image->sprite, screen->nevada);
    for (auto* picture :
         {&screen->tokyo, &screen->hanoi, &screen->newyork, &screen->nevada, &screen->china, &screen->france})
        EXPECT_NE(*picture, nullptr);
    EXPECT_EQ(screen->m_TxtGoal->text,
              LanguageManager::inDisplayLanguage(Buy::goalText(GameData::TIME_TRIAL)));
    // Compares only the start of the label with the duration; whatever text follows the number is
    // free.
    EXPECT_EQ(screen->m_TxtLap_Time->text.rfind("90", 0), 0u) << screen->m_TxtLap_Time->text;

    // The coins are spent to the last: 3500 less 1500 leaves 2000, and the double reward takes
    // those. The third boost then has to be refused, with its flag still false.
    ASSERT_TRUE(press(screen->btnFirstPos));
    EXPECT_TRUE(GameData::isFirstRacer);
    EXPECT_FALSE(screen->btnFirstPos->interactable);
    EXPECT_EQ(user().Cash(), 2000);
    ASSERT_TRUE(press(screen->btnX2));
    EXPECT_TRUE(GameData::isDoubleReward);
    EXPECT_EQ(user().Cash(), 0);
    ASSERT_TRUE(press(screen->btnFullNitro));
    EXPECT_FALSE(GameData::isNitroFull);
    EXPECT_TRUE(screen->OutOfCashWindow->activeSelf());
    // The window has to be closed before the next press, or that press would fail because the
    // window covers the button and not because the boost is already bought.
    ASSERT_TRUE(press("Close", screen->OutOfCashWindow));
    EXPECT_FALSE(press(screen->btnFirstPos)) << "a bought boost's button takes no press";

    ASSERT_TRUE(press("Play"));
    EXPECT_EQ(LoadingScreen::sceneName, "SLevel_3");
    EXPECT_TRUE(screen->LoadingWindow->activeSelf());
    profiles->reopen();
    EXPECT_EQ(ProfileManager::userProfile->Cash(), 0) << "the boosts' coins are flushed";
}

TEST_F(GarageScenesTest, ShopBackAndFreeCoins) {
    load("Buy");
    Buy* screen = engine->scenes().activeScene()->findComponent<Buy>();
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(press("FreeCoins"));
    ASSERT_TRUE(screen->FreeCashWindow->activeSelf());
    // One reward is 10000, the same amount as in the showroom.
    ASSERT_TRUE(press("WATCH", screen->FreeCashWindow));
    EXPECT_EQ(user().Cash(), 10000);
    ASSERT_TRUE(press("Back"));
    for (int i = 0; i < 30 && sceneName() == "Buy"; ++i)
        frames(1);
    EXPECT_EQ(sceneName(), "MainMenu");
}
