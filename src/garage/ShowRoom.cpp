/*
 * Shows one car at a time and turns button actions into changes to the player's profile. carIndex
 * ties everything together: it picks the model, the paint material, the profile and the price, so
 * showCar has to set it before SetCarColor or ShowCarInfo runs. Purchases, upgrades and paint
 * change the profile first, then flush the store. ShowCarInfo redraws the panel from the profile
 * and is called after a change of car, a purchase or an upgrade. Leaving stores the car on show as
 * the selected one, then hands over to SceneFlow.
 */
#include "garage/ShowRoom.h"

#include "data/ProfileManager.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/ADManager.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/render/Material.h"
#include "engine/render/QualitySettings.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "frontend/SceneFlow.h"
#include "garage/CoinPopups.h"
#include "race/GameData.h"

#include <algorithm>
#include <array>

namespace nc {

using garage::setActive;
using garage::setText;

namespace {

// Indexed by car. Entries left out of the list would be zero, so raising CAR_COUNT without adding
// a price here makes the new car free.
constexpr std::array<int, UserProfile::CAR_COUNT> PRICES = {0,     40000, 60000, 70000,  80000,
                                                            84000, 90000, 96000, 100000, 104000};
constexpr int SHOWROOM_ANTI_ALIASING = 2;

// Each level is a fifth of the bar: level 3 fills 0.6 and level 5 fills it.
void setFill(ui::Image* bar, int level) {
    if (bar) bar->fillAmount = static_cast<float>(level) * 0.2f;
}

void flush() {
    PreferenceStore::instance().flush();
}

} // namespace

// Car 3 costs 70000; an index outside the table, such as -1, gets the default price instead of
// reading past the array.
int ShowRoom::getCarPrice(int index) {
    return index >= 0 && index < static_cast<int>(PRICES.size()) ? PRICES[static_cast<std::size_t>(index)]
                                                                 : DEFAULT_CAR_PRICE;
}

// The smaller of the two lists, because carIndex is used on the profiles without a range check: 8
// models and 10 profiles give 8 cars. With no models at all the screen still pages through the
// profiles.
int ShowRoom::carCount() const {
    int profiles = static_cast<int>(ProfileManager::userProfile->CarProfile().size());
    if (cars.empty()) return profiles;
    return std::min(static_cast<int>(cars.size()), profiles);
}

std::string ShowRoom::shown(const std::string& text) const {
    return CoinPopups(*this).shown(text);
}

void ShowRoom::start() {
    // Must run before anything below, which dereferences the settings and the profile.
    ProfileManager::init();
    if (audioSource) {
        audioSource->volume = ProfileManager::setttings->MusicVolume() / 100.0f;
        audioSource->play();
    }
    // showCar hides just the previously shown model, so the rest have to be hidden once here.
    for (GameObject* car : cars)
        setActive(car, false);
    int selected = ProfileManager::userProfile->SelectedCar();
    if (selected < 0 || selected >= carCount()) {
        // A damaged store must not point the screen outside its car list.
        Log::warning("Showroom: selected car " + std::to_string(selected) + " does not exist; showing car 0");
        selected = 0;
    }
    showCar(selected);
    // Paints the car in its stored colour. SetCarColor also writes that same colour back and
    // flushes, so merely showing a car touches the store.
    SetCarColor(ProfileManager::userProfile->CarProfile()[static_cast<std::size_t>(carIndex)].Color());
    QualitySettings::setAntiAliasing(SHOWROOM_ANTI_ALIASING);
    ShowCarInfo();
}

void ShowRoom::update() {
    // Polled each frame since a video's reward changes the profile without telling this screen.
    if (m_TxtCash) m_TxtCash->text = std::to_string(ProfileManager::userProfile->Cash());
    // Ignored while the loading window is up, so a scene change under way is not started again.
    if (ADManager::screenKeyUp(Key::Escape) && !(LoadingWindow && LoadingWindow->activeInHierarchy())) {
        leave(SceneFlow::MAIN_MENU);
        return;
    }
    if (sinceStart_ < TURN_DELAY) {
        // Unscaled time, so the delay passes even if the game's time scale is zero.
        sinceStart_ += Time::unscaledDeltaTime();
        return;
    }
    // The default 0.2 makes 12 degrees a second at 60 frames a second, and twice that at 120.
    transform().rotate(Vec3(0, 1, 0), rotateSpeed);
}

// Hides the old model before moving the index, then shows the new one; passing the current index
// simply leaves it shown. The range checks allow for a screen with no models, where the index
// still moves.
void ShowRoom::showCar(int index) {
    if (carIndex >= 0 && carIndex < static_cast<int>(cars.size()))
        setActive(cars[static_cast<std::size_t>(carIndex)], false);
    carIndex = index;
    if (carIndex >= 0 && carIndex < static_cast<int>(cars.size()))
        setActive(cars[static_cast<std::size_t>(carIndex)], true);
}

void ShowRoom::NextCar() {
    // Puts the platform back to its starting rotation, so that each car is first seen from the
    // same side.
    transform().setLocalRotation(Quat(1, 0, 0, 0));
    int count = carCount();
    // Wraps at the end: with 10 cars, car 9 is followed by car 0. The count must not be zero here.
    showCar((carIndex + 1) % count);
    SetCarColor(ProfileManager::userProfile->CarProfile()[static_cast<std::size_t>(carIndex)].Color());
    ShowCarInfo();
}

void ShowRoom::PrevCar() {
    transform().setLocalRotation(Quat(1, 0, 0, 0));
    int count = carCount();
    // The count is added because the remainder of a negative number is negative in C++: from car 0
    // of 10, (0 - 1 + 10) % 10 gives 9, where -1 % 10 would stay -1.
    showCar((carIndex - 1 + count) % count);
    SetCarColor(ProfileManager::userProfile->CarProfile()[static_cast<std::size_t>(carIndex)].Color());
    ShowCarInfo();
}

// Clears the markers first, so at most one is lit; a colour ID with no marker leaves them all
// dark.
void ShowRoom::SetActiveColorTab(int c) {
    for (ui::Image* marker : colorTab)
        if (marker) marker->gameObject()->setActive(false);
    if (c >= 0 && c < static_cast<int>(colorTab.size()) && colorTab[static_cast<std::size_t>(c)])
        colorTab[static_cast<std::size_t>(c)]->gameObject()->setActive(true);
}

void ShowRoom::SetCarColor(int c) {
    SetActiveColorTab(c);
    if (carIndex >= 0 && carIndex < static_cast<int>(colorMaterial.size()) &&
        colorMaterial[static_cast<std::size_t>(carIndex)]) {
        // A stored colour outside the palette paints as the race would show it.
        Color paint = c >= 0 && c < static_cast<int>(colors.size()) ? colors[static_cast<std::size_t>(c)]
                                                                    : GameData::GetCarColor(c);
        colorMaterial[static_cast<std::size_t>(carIndex)]->setColor("_Color", paint);
    }
    // Done even when the car has no paint material, so the choice is kept although this screen
    // cannot show it.
    ProfileManager::userProfile->CarProfile()[static_cast<std::size_t>(carIndex)].setColor(c);
    flush();
}

// Reads everything anew from the profile of carIndex, which must be a valid profile index. The
// price and the play button are opposites: a car that is not owned shows its price, an owned one
// the play button.
void ShowRoom::ShowCarInfo() {
    UserProfile& user = *ProfileManager::userProfile;
    const CarProfile& car = user.CarProfile()[static_cast<std::size_t>(carIndex)];
    setText(m_TxtCash, std::to_string(user.Cash()));
    setText(m_TxtStar, std::to_string(user.Star()));
    setText(m_TxtName, shown(GameData::getCarName(carIndex)));
    bool owned = car.IsBought();
    setActive(PriceBox, !owned);
    if (BtnStart) BtnStart->gameObject()->setActive(owned);
    if (!owned) setText(m_TxtCarPrice, std::to_string(getCarPrice(carIndex)));
    setText(carNumber, std::to_string(carIndex + 1) + "/" + std::to_string(carCount()));
    setActive(lockBadge, !owned);
    setActive(ownedBadge, owned);
    setFill(SpeedBar, car.Speed());
    setFill(HandBar, car.Handling());
    setFill(AccBar, car.Acceleration());
    setFill(NitroBar, car.Nitro());
    setText(m_TxtUpgradePrice, std::to_string(UPGRADE_PRICE));

    // The order must match levelTexts, which is filled by position. The loop below stops at the
    // shorter of the two, so a layout may supply fewer than four texts.
    const int levels[] = {car.Acceleration(), car.Speed(), car.Handling(), car.Nitro()};
    for (std::size_t i = 0; i < levelTexts.size() && i < 4; ++i)
        setText(levelTexts[i], std::to_string(levels[i]) + "/" + std::to_string(MAX_LEVEL));
    for (ui::Button* b : upgradeButtons)
        if (b) b->interactable = owned;
}

void ShowRoom::OnClick(const std::string& action) {
    if (action == "BUY") {
        buyCar();
    } else if (action == "ADD_ACCELERATION") {
        upgrade(Stat::Acceleration);
    } else if (action == "ADD_SPEED") {
        upgrade(Stat::Speed);
    } else if (action == "ADD_HANDLING") {
        upgrade(Stat::Handling);
    } else if (action == "ADD_NITRO") {
        upgrade(Stat::Nitro);
    } else if (action == "PLAY") {
        leave(SceneFlow::CAREER);
    } else if (action == "BACK") {
        leave(SceneFlow::MAIN_MENU);
    } else if (action == "FREE_COINS") {
        openFreecoin();
    } else if (action == "WATCH") {
        CoinPopups(*this).watchVideo(FREE_COINS);
    } else if (action == "CLOSE") {
        CoinPopups(*this).closeAll();
        // Redraws the cash and the car's state, which may have changed while a pop-up was open.
        ShowCarInfo();
    }
}

// An owned car returns early, so it is not charged twice. With 50000 coins, car 1 at 40000 leaves
// 10000. The payment and the ownership are both set before the single flush, so the store is
// written with the two together.
void ShowRoom::buyCar() {
    UserProfile& user = *ProfileManager::userProfile;
    CarProfile& car = user.CarProfile()[static_cast<std::size_t>(carIndex)];
    if (car.IsBought()) return;
    int price = getCarPrice(carIndex);
    if (user.Cash() < price) {
        openOutOfCash();
        return;
    }
    user.setCash(user.Cash() - price);
    car.setIsBought(true);
    flush();
    ShowCarInfo();
}

// Works on owned cars only. A stat already at MAX_LEVEL returns from inside the switch, before the
// charge below it, so coins are taken only once a level has gone up: speed 4 becomes 5 for 1000
// coins, and a further press costs nothing.
void ShowRoom::upgrade(Stat stat) {
    UserProfile& user = *ProfileManager::userProfile;
    CarProfile& car = user.CarProfile()[static_cast<std::size_t>(carIndex)];
    if (!car.IsBought()) return;
    if (user.Cash() < UPGRADE_PRICE) {
        openOutOfCash();
        return;
    }
    switch (stat) {
    case Stat::Acceleration:
        if (car.Acceleration() >= MAX_LEVEL) return;
        car.setAcceleration(car.Acceleration() + 1);
        break;
    case Stat::Speed:
        if (car.Speed() >= MAX_LEVEL) return;
        car.setSpeed(car.Speed() + 1);
        break;
    case Stat::Handling:
        if (car.Handling() >= MAX_LEVEL) return;
        car.setHandling(car.Handling() + 1);
        break;
    case Stat::Nitro:
        if (car.Nitro() >= MAX_LEVEL) return;
        car.setNitro(car.Nitro() + 1);
        break;
    }
    user.setCash(user.Cash() - UPGRADE_PRICE);
    flush();
    ShowCarInfo();
}

void ShowRoom::leave(const std::string& scene) {
    // The car on show is selected even when it is not owned; the race falls
    // back to an owned one.
    ProfileManager::userProfile->setSelectedCar(carIndex);
    // Saved before the scene change is requested, so the selection is in the store before this
    // screen goes.
    flush();
    SceneFlow::changeScene(LoadingWindow, scene);
}

void ShowRoom::openOutOfCash() {
    CoinPopups(*this).open(OutOfCashWindow);
}

void ShowRoom::openFreecoin() {
    CoinPopups(*this).open(FreeCashWindow);
}

void ShowRoom::openAlert() {
    CoinPopups(*this).open(AlertWindow);
}

void ShowRoom::HandelFreeCashSuccess() {
    // The amount is also written out in the message, so a change to FREE_COINS needs the text
    // changed with it.
    CoinPopups(*this).reward(FREE_COINS, "你获得了<color=#F4DA0DFF>10000 </color> 金币");
}

void ShowRoom::HandelFailed() {
    CoinPopups(*this).videoFailed();
}

void ShowRoom::HandelSkiped() {
    CoinPopups(*this).sorry("没有完整观看完视频");
}

} // namespace nc
