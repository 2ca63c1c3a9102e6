/*
 * Builds and runs a timed full-screen reel that ends in one of two callbacks. open() makes the
 * whole object tree while it is inactive, hands the moving parts to the component and then
 * switches it on. From there update() advances elapsed_, and show() works out every picture,
 * position and text from that one number, so no animation state is carried from frame to frame.
 * Time running out, the close button and the back key all lead to finish(), which destroys the
 * object and reports the outcome once.
 */
#include "content/ui/SponsorBreak.h"

#include "content/ui/CarSideViews.h"
#include "content/ui/FrontendArt.h"
#include "content/ui/MenuArt.h"
#include "content/ui/MenuWidgets.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/platform/ADManager.h"
#include "engine/ui/Ui.h"
#include "i18n/LanguageManager.h"
#include "race/GameData.h"

#include <algorithm>
#include <cmath>

namespace nc::content {

namespace {

using namespace menu;
using P = MenuPalette;
using FA = FrontendArt;

// Gives 15 / 6 = 2.5 seconds for each city and 15 / 10 = 1.5 for each car, so the two cycles
// change at different moments.
constexpr float CITY_TIME = SponsorBreak::LENGTH / SponsorBreak::CITIES;
constexpr float CAR_TIME = SponsorBreak::LENGTH / SponsorBreak::CARS;
constexpr float FADE_TIME = 0.5f;
constexpr Rect2D STAGE{110, 70, 580, 300};
constexpr float ROAD_Y = 428;     // where the cars' wheels touch
constexpr float CAR_SCALE = 1.5f; // the side views are drawn sharp enough for it
constexpr Rect2D BAR{110, 440, 430, 14};

// Eases in and out: 0.25 gives about 0.16, 0.5 gives 0.5, and input outside 0..1 is held at the
// ends.
float smooth(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

// A slow push in on the picture, drifting left or right by turns.
Rect2D kenBurns(int city, float t) {
    // The picture stays larger than the stage and x stays within -slack..0, so no edge of it
    // shows. The width grows from 603.2 to 672.8: an even city moves from x = 0 to -92.8, an odd
    // one from -23.2 to 0. The height's surplus is split evenly above and below.
    float zoom = 1.04f + 0.12f * t;
    float w = STAGE.width * zoom, h = STAGE.height * zoom;
    float slack = w - STAGE.width;
    float x = city % 2 == 0 ? -slack * t : -slack * (1 - t);
    return Rect2D{x, -(h - STAGE.height) / 2, w, h};
}

} // namespace

SponsorBreak* SponsorBreak::open(std::function<void()> watched, std::function<void()> closed) {
    MenuArt art = MenuArt::make();
    GameObject* root = GameObject::create("SponsorBreak");
    // Filled while inactive: it counts as on screen once it is made whole.
    root->setActive(false);
    ui::Panel* back = root->addComponent<ui::Panel>();
    back->fillParent = true;
    back->cornerRadius = 0;
    back->color = Color{0.01f, 0.015f, 0.03f, 1};
    back->raycastTarget = true; // nothing under the break can be pressed
    SponsorBreak* reel = root->addComponent<SponsorBreak>();
    reel->onWatched = std::move(watched);
    reel->onClosed = std::move(closed);

    text(root, "Title", Rect2D{24, 12, 420, 48}, "SPONSOR BREAK", 26, P::ACCENT, ui::TextAnchor::MiddleLeft,
         true);
    bigButton(root, "Close", Rect2D{668, 12, 120, 48}, "CLOSE", art.secondary, [reel] { reel->Close(); });

    ui::Panel* stage = child(root, "Stage")->addComponent<ui::Panel>();
    stage->rect = STAGE;
    stage->cornerRadius = 0;
    stage->color = P::CARD;
    stage->clipChildren = true;
    // The fade in show() changes only the second picture's alpha, so it relies on that picture
    // lying over the first.
    for (size_t i = 0; i < reel->pictures.size(); ++i) {
        reel->pictures[i] =
            image(stage->gameObject(), i == 0 ? "City" : "NextCity", Rect2D{0, 0, STAGE.width, STAGE.height},
                  FA::mapPicture(static_cast<int>(i)));
    }
    ui::Panel* chip = child(stage->gameObject(), "CityChip")->addComponent<ui::Panel>();
    chip->rect = Rect2D{16, STAGE.height - 16 - 46, 250, 46};
    chip->color = P::CHIP;
    chip->cornerRadius = 23;
    reel->cityName = text(chip->gameObject(), "CityName", Rect2D{18, 0, 214, 46}, "", 26, P::TEXT,
                          ui::TextAnchor::MiddleLeft, true);

    // The cars drive past along a strip of road under the stage.
    ui::Panel* lane = child(root, "Lane")->addComponent<ui::Panel>();
    lane->rect = Rect2D{0, ROAD_Y - 1, 800, 4};
    lane->cornerRadius = 0;
    lane->color = Color{1, 1, 1, 0.1f};
    // Car and details start without a sprite or a size; show() gives them both before the root is
    // switched on.
    reel->car = image(root, "Car", Rect2D{}, nullptr);
    reel->carDetails = image(reel->car->gameObject(), "Details", Rect2D{}, nullptr);
    reel->carDetails->fillParent = true;
    reel->carName = text(root, "CarName", Rect2D{0, ROAD_Y - 34, 220, 26}, "", 16, P::TEXT,
                         ui::TextAnchor::MiddleLeft, true);

    ui::Image* track = image(root, "Bar", BAR, art.barTrack);
    track->type = ui::Image::Type::Sliced;
    reel->bar = image(track->gameObject(), "Fill", Rect2D{}, art.barFill);
    reel->bar->fillParent = true;
    reel->bar->type = ui::Image::Type::Filled;
    text(root, "RewardIn", Rect2D{550, 430, 150, 34}, "REWARD IN", 17, P::MUTED, ui::TextAnchor::MiddleRight);
    reel->secondsLeft =
        text(root, "Seconds", Rect2D{704, 430, 34, 34}, "15", 20, P::GOLD, ui::TextAnchor::MiddleRight, true);
    text(root, "Unit", Rect2D{740, 430, 50, 34}, " SEC", 15, P::MUTED, ui::TextAnchor::MiddleLeft);

    // Comes before show(), which writes city and car names that are already in the display
    // language.
    if (LanguageManager::_instance) LanguageManager::_instance->changeTextPart(root);
    // With elapsed_ still 0 this sets up the first city and car, so the break never appears half
    // filled.
    reel->show();
    root->setActive(true);
    return reel;
}

void SponsorBreak::onEnable() {
    ADManager::instance().setPageShowing(true);
}

void SponsorBreak::onDestroy() {
    // Only now: the back key that closed the break is still seen by the
    // screen under it for the rest of this frame.
    ADManager::instance().setPageShowing(false);
}

void SponsorBreak::update() {
    // An update may still arrive after finish() has asked for the object's removal; the flag stops
    // a second ending.
    if (finished_) return;
    // Checked before the clock: a back key released in the very frame the time runs out counts as
    // closed, not as watched.
    if (Input::getKeyUp(Key::Escape)) {
        Close();
        return;
    }
    // Unscaled time goes on while the game's time scale is zero.
    elapsed_ += Time::unscaledDeltaTime();
    if (elapsed_ >= LENGTH) {
        finish(true);
        return;
    }
    show();
}

void SponsorBreak::Close() {
    if (!finished_) finish(false);
}

void SponsorBreak::show() {
    // At 6.0 seconds this is city 2, with inCity = 1.0 / 2.5 = 0.4. The cap keeps the index at 5
    // or below.
    int city = std::min(static_cast<int>(elapsed_ / CITY_TIME), CITIES - 1);
    float inCity = std::fmod(elapsed_, CITY_TIME) / CITY_TIME;
    if (ui::Image* now = pictures[0]) {
        now->sprite = FA::mapPicture(city);
        now->rect = kenBurns(city, inCity);
    }
    if (ui::Image* next = pictures[1]) {
        int following = city + 1;
        // Time left for this city in units of FADE_TIME, so it drops below 1 in the last half
        // second. With 0.25 seconds left it is 0.5 and the next picture's alpha is 0.5. The last
        // city has no follower and does not fade.
        float fade = (CITY_TIME - std::fmod(elapsed_, CITY_TIME)) / FADE_TIME;
        bool fading = following < CITIES && fade < 1;
        next->gameObject()->setActive(fading);
        if (fading) {
            next->sprite = FA::mapPicture(following);
            // Held at the start of its own movement, where it will stand when it becomes the
            // current city, so the handover makes no jump.
            next->rect = kenBurns(following, 0);
            next->color = Color{1, 1, 1, smooth(1 - fade)};
        }
    }
    if (cityName) cityName->text = LanguageManager::inDisplayLanguage(FA::cityName(city));

    int carIndex = std::min(static_cast<int>(elapsed_ / CAR_TIME), CARS - 1);
    float inCar = std::fmod(elapsed_, CAR_TIME) / CAR_TIME;
    const CarSideView& view = carSideView(carIndex);
    float w = view.width * CAR_SCALE, h = view.height * CAR_SCALE;
    // Runs from just off the left edge to just past the right one. A car 200 wide goes from -200
    // through 300 at half time to 800, fastest in the middle.
    float x = -w + (800 + w) * smooth(inCar);
    if (car) {
        car->sprite = view.paint;
        car->rect = Rect2D{x, ROAD_Y - h, w, h};
        car->color = GameData::GetCarColor(carIndex);
    }
    if (carDetails) carDetails->sprite = view.details;
    if (carName) {
        // The name leads the car in, then trails it out, so it stays on screen.
        bool behind = x + w / 2 > 400;
        // The text is aligned towards the car on either side, which keeps the gap at 10 whatever
        // the name's length. For a car 200 wide at x = 150 the label starts at 360; at x = 350 it
        // starts at 120 and ends at 340.
        carName->alignment = behind ? ui::TextAnchor::MiddleRight : ui::TextAnchor::MiddleLeft;
        carName->rect.x = behind ? x - 10 - carName->rect.width : x + w + 10;
        carName->text = LanguageManager::inDisplayLanguage(GameData::getCarName(carIndex));
    }
    float left = std::max(0.0f, LENGTH - elapsed_);
    if (bar) bar->fillAmount = left / LENGTH;
    // Rounded up, so 14.2 seconds left reads 15 and the last second reads 1; update() ends the
    // break before a 0 could be drawn.
    if (secondsLeft) secondsLeft->text = std::to_string(static_cast<int>(std::ceil(left)));
}

void SponsorBreak::finish(bool watched) {
    // Set before the handler runs, so a call to Close() from inside it does nothing.
    finished_ = true;
    // Taken out first: a handler may open another break or leave the scene.
    std::function<void()> handler = watched ? std::move(onWatched) : std::move(onClosed);
    // Clearing both also drops the callback that was not chosen. The chosen one is now a local and
    // does not depend on this component's lifetime.
    onWatched = nullptr;
    onClosed = nullptr;
    GameObject::destroy(gameObject());
    if (handler) handler();
}

} // namespace nc::content
