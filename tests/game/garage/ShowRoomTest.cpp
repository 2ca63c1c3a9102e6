/*
 * Drives the car showroom with bare widgets and checks buying, upgrading, painting, browsing and
 * leaving. The ShowRoom component sits on a platform object that is also the parent of the ten car
 * models, so it can turn them together. build() wires everything while the platform is inactive
 * and open() activates it and runs a frame; the profile and any extra widgets have to be ready
 * before that, because the screen reads them on opening. Tests act through OnClick, direct calls
 * or scripted keys, then compare the widgets with the user profile. Where saving matters they call
 * reload() first, so that the values come from the file and not from memory.
 */
#include "garage/ShowRoom.h"

#include "engine/render/Material.h"
#include "engine/render/QualitySettings.h"
#include "game/garage/GarageFixture.h"
#include "i18n/LanguageManager.h"
#include "race/GameData.h"

#include <functional>

using namespace nc;
using namespace nc::test;

namespace {

// The showroom with bare widgets, ten stand-in car models and their paints.
struct ShowRoomTest : GarageTest {
    // Both are set by build() and belong to the current engine, so every TearDown and SetUp pair
    // inside a test must be followed by a new build().
    ShowRoom* screen = nullptr;
    GameObject* platform = nullptr;

    // Leaves the platform inactive so that the screen does not start on half-wired fields. The
    // canvas with the labels is a separate active object, so hiding or turning the platform does
    // not touch it.
    void build() {
        platform = GameObject::create("Platform");
        platform->setActive(false);
        screen = platform->addComponent<ShowRoom>();
        GameObject* ui = GameObject::create("Canvas");
        screen->m_TxtName = text(ui, "Name");
        screen->m_TxtCash = text(ui, "Cash");
        screen->m_TxtStar = text(ui, "Star");
        screen->m_TxtCarPrice = text(ui, "Price");
        screen->m_TxtUpgradePrice = text(ui, "UpgradePrice");
        screen->SpeedBar = bar(ui, "Speed");
        screen->HandBar = bar(ui, "Hand");
        screen->AccBar = bar(ui, "Acc");
        screen->NitroBar = bar(ui, "Nitro");
        screen->PriceBox = GameObject::create("PriceBox", ui);
        screen->BtnStart = button(ui, "BtnStart");
        screen->LoadingWindow = loadingWindow();
        screen->OutOfCashWindow = popup("OutOfCash");
        screen->FreeCashWindow = popup("FreeCash");
        screen->AlertWindow = popup("Alert");
        screen->AlertTitle = text(screen->AlertWindow, "Title");
        screen->AlertMessage = text(screen->AlertWindow, "Message");
        // The counter plays two parts, as there are ten of each: colors and colorTab are indexed
        // by colour number, cars and colorMaterial by car. Each car has a material of its own, so
        // painting one leaves the others at their starting grey.
        for (int c = 0; c < 10; ++c) {
            screen->colors.push_back(GameData::GetCarColor(c));
            screen->colorTab.push_back(
                GameObject::create("Marker" + std::to_string(c), ui)->addComponent<ui::Image>());
            screen->cars.push_back(GameObject::create("Car" + std::to_string(c), platform));
            screen->colorMaterial.push_back(std::make_shared<Material>("Paint", Color{0.5f, 0.5f, 0.5f, 1}));
        }
        for (const char* name : {"AddAcc", "AddSpeed", "AddHand", "AddNitro"})
            screen->upgradeButtons.push_back(button(ui, name));
    }
    // Kept apart from build() so that a test can add widgets in between, as the upgrade test does
    // with its level texts.
    void open() {
        platform->setActive(true);
        frames(1);
    }
    void buildAndOpen() {
        build();
        open();
    }
    // The model that is shown, or -1 when none or more than one is.
    int shownCar() const {
        int shown = -1;
        for (int i = 0; i < static_cast<int>(screen->cars.size()); ++i)
            if (screen->cars[static_cast<std::size_t>(i)]->activeSelf()) {
                // A second active model makes the answer -1, so a test expecting a car number also
                // proves that the other models are hidden: with cars 2 and 5 both active the
                // result is -1, not 2.
                if (shown >= 0) return -1;
                shown = i;
            }
        return shown;
    }
    // Returns the colour number of the single lit marker, or -1 when none or several are lit, by
    // the same scan as shownCar().
    int activeMarker() const {
        int shown = -1;
        for (int i = 0; i < static_cast<int>(screen->colorTab.size()); ++i)
            if (screen->colorTab[static_cast<std::size_t>(i)]->gameObject()->activeSelf()) {
                if (shown >= 0) return -1;
                shown = i;
            }
        return shown;
    }
    bool popupOpen(GameObject* w) const { return w->activeSelf(); }
    // Looks the car up in the current profile on each call, so it stays right after the profile
    // store is replaced. The index must be that of an existing car, since a negative one turns
    // into a huge value in the cast.
    CarProfile& car(int i) const { return user().CarProfile()[static_cast<std::size_t>(i)]; }
};

} // namespace

TEST_F(ShowRoomTest, PriceTable) {
    // Car 0 is free, and every index tried outside 0 to 9 gives 40000, the same price as car 1.
    const std::pair<int, int> rows[] = {{0, 0},      {1, 40000},  {2, 60000}, {3, 70000},  {4, 80000},
                                        {5, 84000},  {6, 90000},  {7, 96000}, {8, 100000}, {9, 104000},
                                        {-1, 40000}, {10, 40000}, {99, 40000}};
    for (auto [index, price] : rows)
        EXPECT_EQ(ShowRoom::getCarPrice(index), price) << "car " << index;
}

TEST_F(ShowRoomTest, AFreshProfileShowsTheFirstCarOwnedInBlackWithEmptyBars) {
    // Set to 0 beforehand so that the 2 checked below can only come from opening the screen.
    QualitySettings::setAntiAliasing(0);
    buildAndOpen();
    EXPECT_EQ(screen->carIndex, 0);
    EXPECT_EQ(shownCar(), 0);
    EXPECT_EQ(screen->m_TxtName->text, "阿斯顿马丁DB9");
    EXPECT_FALSE(screen->PriceBox->activeSelf());
    EXPECT_TRUE(screen->BtnStart->gameObject()->activeSelf());
    // The fixture's bar() starts each fill at 0.5, so 0 here means that the screen wrote the empty
    // level itself.
    for (ui::Image* b : {screen->SpeedBar, screen->HandBar, screen->AccBar, screen->NitroBar})
        EXPECT_EQ(b->fillAmount, 0.0f) << b->name();
    EXPECT_EQ(screen->m_TxtUpgradePrice->text, "1000");
    EXPECT_EQ(screen->m_TxtCash->text, "0");
    EXPECT_EQ(screen->m_TxtStar->text, "0");
    // A fresh profile has colour 9 saved for the first car, and marker and paint must both follow
    // that saved number.
    EXPECT_EQ(activeMarker(), 9);
    EXPECT_EQ(screen->colorMaterial[0]->color(), GameData::GetCarColor(9));
    EXPECT_EQ(QualitySettings::antiAliasing(), 2);
    for (ui::Button* b : screen->upgradeButtons)
        EXPECT_TRUE(b->interactable);
}

TEST_F(ShowRoomTest, BuyingACarCostsItsPriceOrOpensTheOutOfCashWindow) {
    struct Row {
        int car, cash;
        bool bought;
        int cashAfter;
        bool outOfCash;
    };
    // The rows cover the exact price, one coin too few, and change left over (200000 - 104000 =
    // 96000). A refused purchase takes nothing and opens the popup. Buying the car already owned
    // is neither charged nor refused.
    const Row rows[] = {
        {1, 40000, true, 0, false},      {1, 39999, false, 39999, true}, {9, 104000, true, 0, false},
        {9, 200000, true, 96000, false}, {0, 5000, true, 5000, false}, // already owned: nothing
    };
    for (const Row& r : rows) {
        SCOPED_TRACE("car " + std::to_string(r.car) + " with " + std::to_string(r.cash));
        TearDown();
        SetUp();
        // Coins and selected car go into the profile before the screen is built, because opening
        // decides from them which car is on show, and "BUY" applies to that car.
        user().setCash(r.cash);
        user().setSelectedCar(r.car);
        buildAndOpen();
        screen->OnClick("BUY");
        EXPECT_EQ(car(r.car).IsBought(), r.bought);
        EXPECT_EQ(user().Cash(), r.cashAfter);
        EXPECT_EQ(popupOpen(screen->OutOfCashWindow), r.outOfCash);
        EXPECT_EQ(screen->PriceBox->activeSelf(), !r.bought);
        EXPECT_EQ(screen->BtnStart->gameObject()->activeSelf(), r.bought);
        // Read back for refused purchases too: the 39999 coins and the unowned car must come out
        // of the file unchanged.
        reload();
        EXPECT_EQ(ProfileManager::userProfile->CarProfile()[static_cast<std::size_t>(r.car)].IsBought(),
                  r.bought)
            << "the purchase is on disk";
        EXPECT_EQ(ProfileManager::userProfile->Cash(), r.cashAfter);
    }
}

TEST_F(ShowRoomTest, ACarNotOwnedShowsItsPriceAndTakesNoUpgrades) {
    // 50000 coins would pay for many upgrades but not for the 70000 car, so the upgrades below can
    // fail only because the car is not owned, while "BUY" fails for lack of coins.
    user().setCash(50000);
    user().setSelectedCar(3);
    buildAndOpen();
    EXPECT_TRUE(screen->PriceBox->activeSelf());
    EXPECT_FALSE(screen->BtnStart->gameObject()->activeSelf());
    EXPECT_EQ(screen->m_TxtCarPrice->text, "70000");
    for (ui::Button* b : screen->upgradeButtons)
        EXPECT_FALSE(b->interactable);
    // OnClick is called directly and bypasses the disabled buttons, so the screen itself has to
    // refuse the action.
    for (const char* action : {"ADD_ACCELERATION", "ADD_SPEED", "ADD_HANDLING", "ADD_NITRO"})
        screen->OnClick(action);
    EXPECT_EQ(user().Cash(), 50000);
    // One sum stands for all four levels: it stays 0 when none of them was raised.
    EXPECT_EQ(car(3).Speed() + car(3).Acceleration() + car(3).Handling() + car(3).Nitro(), 0);
    EXPECT_FALSE(popupOpen(screen->OutOfCashWindow));
    screen->OnClick("BUY");
    EXPECT_TRUE(popupOpen(screen->OutOfCashWindow)) << "70000 is too much";
    EXPECT_FALSE(car(3).IsBought());
}

TEST_F(ShowRoomTest, FiveLevelsPerStatAtAThousandEachThenNothing) {
    struct Row {
        const char* action;
        std::function<int(const CarProfile&)> level;
        std::function<ui::Image*(ShowRoom&)> bar;
        // The position of this stat's text in levelTexts: acceleration, speed, handling, nitro.
        std::size_t figure;
    };
    const Row rows[] = {
        {"ADD_ACCELERATION", [](const CarProfile& c) { return c.Acceleration(); },
         [](ShowRoom& s) { return s.AccBar; }, 0},
        {"ADD_SPEED", [](const CarProfile& c) { return c.Speed(); }, [](ShowRoom& s) { return s.SpeedBar; },
         1},
        {"ADD_HANDLING", [](const CarProfile& c) { return c.Handling(); },
         [](ShowRoom& s) { return s.HandBar; }, 2},
        {"ADD_NITRO", [](const CarProfile& c) { return c.Nitro(); }, [](ShowRoom& s) { return s.NitroBar; },
         3},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.action);
        TearDown();
        SetUp();
        // Five upgrades at 1000 leave 2000, enough for a sixth, so the sixth press is refused
        // because of the level and not for want of coins.
        user().setCash(7000);
        build();
        // The texts must be in the list before open(). Only this test adds them; the others run
        // the screen with the list empty, so it has to work without them.
        for (int i = 0; i < 4; ++i)
            screen->levelTexts.push_back(text(platform, "Level" + std::to_string(i)));
        open();
        for (int i = 1; i <= 5; ++i) {
            screen->OnClick(r.action);
            EXPECT_EQ(r.level(car(0)), i);
            // Each level fills a fifth of the bar, so level 3 gives 0.6. The comparison allows for
            // float rounding.
            EXPECT_FLOAT_EQ(r.bar(*screen)->fillAmount, 0.2f * static_cast<float>(i));
        }
        EXPECT_EQ(user().Cash(), 2000);
        EXPECT_FLOAT_EQ(r.bar(*screen)->fillAmount, 1.0f);
        EXPECT_EQ(screen->levelTexts[r.figure]->text, "5/5");
        screen->OnClick(r.action);
        EXPECT_EQ(r.level(car(0)), 5) << "level 5 is the top";
        EXPECT_EQ(user().Cash(), 2000) << "a press at the top costs nothing";
        EXPECT_FALSE(popupOpen(screen->OutOfCashWindow));
        reload();
        EXPECT_EQ(r.level(ProfileManager::userProfile->CarProfile()[0]), 5) << "the levels are on disk";
        EXPECT_EQ(ProfileManager::userProfile->Cash(), 2000);
    }
}

// Coins are checked before the level: speed is already 5, yet the popup opens, whereas with 2000
// coins a press at the top does nothing at all. One coin under the price is enough to be refused.
TEST_F(ShowRoomTest, Under1000CoinsAnUpgradeOpensOutOfCashEvenAtTheTop) {
    user().setCash(999);
    car(0).setSpeed(5);
    buildAndOpen();
    screen->OnClick("ADD_SPEED");
    EXPECT_TRUE(popupOpen(screen->OutOfCashWindow));
    EXPECT_EQ(user().Cash(), 999);
    screen->OnClick("ADD_NITRO");
    EXPECT_EQ(car(0).Nitro(), 0);
}

TEST_F(ShowRoomTest, BrowsingWrapsBothWaysAndShowsOneModel) {
    buildAndOpen();
    // A full second, well past the half second for which the platform stands still, so the
    // rotation checked after PrevCar() really was reset.
    frames(60); // the platform turns
    // From car 0 a step back lands on 9, and the next step forward returns to 0. The results are
    // read without running a frame, so browsing has to update models, labels and paint at once.
    screen->PrevCar();
    EXPECT_EQ(screen->carIndex, 9);
    EXPECT_EQ(shownCar(), 9);
    EXPECT_EQ(platform->transform().localRotation(), Quat(1, 0, 0, 0)) << "each car starts facing the camera";
    EXPECT_EQ(screen->m_TxtName->text, GameData::getCarName(9));
    EXPECT_EQ(screen->m_TxtCarPrice->text, "104000");
    screen->NextCar();
    EXPECT_EQ(screen->carIndex, 0);
    EXPECT_EQ(shownCar(), 0);
    screen->NextCar();
    EXPECT_EQ(screen->carIndex, 1);
    EXPECT_EQ(shownCar(), 1);
    // Car 1 has colour 1 saved and car 0 has colour 9, so a marker left over from the previous car
    // would show up here.
    EXPECT_EQ(activeMarker(), 1) << "each car shows its own saved colour";
    EXPECT_EQ(screen->colorMaterial[1]->color(), GameData::GetCarColor(1));
}

TEST_F(ShowRoomTest, PaintingACarNotOwnedIsRememberedAndOnDisk) {
    buildAndOpen();
    screen->NextCar();
    screen->NextCar(); // car 2, not owned
    screen->SetCarColor(6);
    EXPECT_EQ(activeMarker(), 6);
    EXPECT_EQ(screen->colorMaterial[2]->color(), GameData::GetCarColor(6));
    EXPECT_EQ(car(2).Color(), 6);
    // Moves on to car 3 and back to car 2, so the marker has to be set again from the profile and
    // is not just left over from painting.
    screen->NextCar();
    screen->PrevCar();
    EXPECT_EQ(activeMarker(), 6) << "the colour is shown again on the way back";
    EXPECT_EQ(user().Cash(), 0) << "painting is free";
    reload();
    EXPECT_EQ(ProfileManager::userProfile->CarProfile()[2].Color(), 6);
}

TEST_F(ShowRoomTest, AColourOutsideThePalettePaintsAsTheRaceWould) {
    // The palette markers run from 0 to 9, so 12 has none to light. The paint is compared with
    // what GameData returns for the same number, so the test does not depend on which colour that
    // is.
    car(0).setColor(12);
    buildAndOpen();
    EXPECT_EQ(activeMarker(), -1) << "no marker lit";
    EXPECT_EQ(screen->colorMaterial[0]->color(), GameData::GetCarColor(12));
}

TEST_F(ShowRoomTest, LeavingSelectsTheCarOnShowEvenWhenNotOwned) {
    struct Row {
        std::function<void(ShowRoom&)> leave;
        const char* scene;
    };
    const Row rows[] = {
        {[](ShowRoom& s) { s.OnClick("BACK"); }, "MainMenu"},
        {[](ShowRoom& s) { s.OnClick("PLAY"); }, "CareerMod"},
        {[](ShowRoom&) { Input::scripted().tapKey(Key::Escape); }, "MainMenu"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.scene);
        TearDown();
        SetUp();
        // The screen lives in a named scene so that sceneAfterLoading() can see it being left. The
        // builder assigns screen, which is why the test uses it only after the load and a frame.
        engine->scenes().registerScene("Showroom", [this](Scene&) {
            build();
            platform->setActive(true);
        });
        ASSERT_TRUE(engine->scenes().loadScene("Showroom"));
        frames(1);
        screen->NextCar();
        screen->NextCar();
        screen->NextCar(); // car 3, not owned
        r.leave(*screen);
        EXPECT_EQ(sceneAfterLoading(), r.scene);
        // Rereading the file proves that the selection was written on the way out, and car 3 is
        // stored although it was never bought.
        reload();
        EXPECT_EQ(ProfileManager::userProfile->SelectedCar(), 3) << "stored and flushed";
    }
}

TEST_F(ShowRoomTest, ThePlatformTurnsAFixedStepPerFrameAfterHalfASecond) {
    buildAndOpen();
    EXPECT_EQ(platform->transform().localRotation(), Quat(1, 0, 0, 0));
    // With the frame from opening this makes 21 frames, or 0.35 seconds; the next 20 bring it to
    // about 0.68, past the half second, so the platform is turning when the first angle is taken.
    frames(20); // a third of a second: still
    EXPECT_EQ(platform->transform().localRotation(), Quat(1, 0, 0, 0));
    frames(20);
    float before = platform->transform().localEulerAngles().y;
    // The ten frames alternate between three times and one times the normal length, 20 normal
    // frames' worth of time in all. A turn scaled by time would therefore give twice the expected
    // ten steps.
    for (int i = 0; i < 10; ++i)
        engine->runFrame(i % 2 ? GARAGE_FRAME : GARAGE_FRAME * 3); // uneven frames turn alike
    float after = platform->transform().localEulerAngles().y;
    EXPECT_NEAR(after - before, 10 * screen->rotateSpeed, 1e-3f);
}

TEST_F(ShowRoomTest, PopupsOpenOneAtATimeAndCloseTogether) {
    buildAndOpen();
    screen->OnClick("FREE_COINS");
    EXPECT_TRUE(popupOpen(screen->FreeCashWindow));
    // Opened while the free coins offer is still up, without a "CLOSE" between, to show that
    // opening one popup shuts the one before it.
    screen->openOutOfCash();
    EXPECT_TRUE(popupOpen(screen->OutOfCashWindow));
    EXPECT_FALSE(popupOpen(screen->FreeCashWindow));
    screen->openAlert();
    EXPECT_TRUE(popupOpen(screen->AlertWindow));
    EXPECT_FALSE(popupOpen(screen->OutOfCashWindow));
    screen->OnClick("CLOSE");
    for (GameObject* w : {screen->FreeCashWindow, screen->OutOfCashWindow, screen->AlertWindow})
        EXPECT_FALSE(popupOpen(w)) << w->name();
    screen->OnClick("NOTHING");
    screen->OnClick("buy");
    EXPECT_EQ(user().Cash(), 0);
    EXPECT_FALSE(popupOpen(screen->OutOfCashWindow)) << "actions match exactly";
}

TEST_F(ShowRoomTest, WatchingAVideoAddsTenThousandAndClosesTheOffer) {
    buildAndOpen();
    screen->OnClick("FREE_COINS");
    // In the fixture's Instant video mode the reward is paid before OnClick returns, so the coins
    // can be checked at once, and only the label needs a frame.
    screen->OnClick("WATCH");
    EXPECT_FALSE(popupOpen(screen->FreeCashWindow));
    EXPECT_EQ(user().Cash(), 10000);
    frames(1);
    EXPECT_EQ(screen->m_TxtCash->text, "10000") << "the label follows on the next frame";
}

TEST_F(ShowRoomTest, AlertTexts) {
    buildAndOpen();
    struct Row {
        void (ShowRoom::*operation)();
        const char* title;
        const char* message;
        int cash;
        const char* englishTitle;
        const char* englishMessage;
    };
    // The cash column is the running balance: the success handler adds 10000, and the failed and
    // skipped ones add nothing to it.
    const Row rows[] = {
        {&ShowRoom::HandelFreeCashSuccess, "恭喜!", "你获得了<color=#F4DA0DFF>10000 </color> 金币", 10000,
         "CONGRATULATIONS!", "You got <color=#F4DA0DFF>10000 </color> coins"},
        {&ShowRoom::HandelFailed, "抱歉!", "无法加载视频，请稍后再试", 10000, "SORRY!",
         "The video could not be loaded. Please try again later."},
        {&ShowRoom::HandelSkiped, "抱歉!", "没有完整观看完视频", 10000, "SORRY!",
         "The video was not watched to the end."},
    };
    for (const Row& r : rows) {
        // Closes the previous row's alert, so an open window afterwards was opened by this row's
        // operation.
        screen->OnClick("CLOSE");
        std::invoke(r.operation, screen);
        EXPECT_EQ(screen->AlertTitle->text, r.title);
        EXPECT_EQ(screen->AlertMessage->text, r.message);
        EXPECT_TRUE(popupOpen(screen->AlertWindow));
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

TEST_F(ShowRoomTest, ASelectedCarOutsideTheListShowsTheFirstCar) {
    user().setSelectedCar(42);
    // Starts capturing before the screen opens, because the message about the missing car is
    // logged during opening. Number 42 lies beyond the ten models, and car 0 is shown in its
    // place.
    LogCapture log;
    buildAndOpen();
    EXPECT_EQ(screen->carIndex, 0);
    EXPECT_EQ(shownCar(), 0);
    EXPECT_TRUE(log.contains("does not exist"));
}
