/*
 * Runs the screen between choosing a race and driving it. start loads the profile, clears the
 * boosts and fills the widgets; after that, button actions arrive as strings in OnClick and the
 * keys in update feed the same method. Coins live in the user profile, while the bought boosts are
 * flags in GameData, so they outlast this screen. ShowInfo redraws from both and has to follow a
 * change to either. Pop-ups go through a temporary CoinPopups built over this screen's fields.
 */
#include "garage/Buy.h"

#include "data/ProfileManager.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/platform/ADManager.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "frontend/SceneFlow.h"
#include "garage/CoinPopups.h"
#include "race/GameData.h"

#include <sstream>

namespace nc {

using garage::setText;

namespace {

constexpr int FREE_CASH_ALERT_COINS = 1000;

// Seconds as the brief shows them: 90, 90.5.
std::string general(float value) {
    // A stream drops trailing zeros, so 90.0 gives "90" and 90.5 gives "90.5"; std::to_string
    // would give "90.000000".
    std::ostringstream out;
    out << value;
    return out.str();
}

} // namespace

std::string Buy::goalText(int mode) {
    switch (mode) {
    case GameData::NORMAL:
        return "以3个领先位置结束比赛，赢得胜利";
    case GameData::TIME_TRIAL:
        return "在规定的时间内完成3个领先位置";
    case GameData::CHECK_POINT:
        return "在规定的时间内获得足够的检查点";
    default:
        return "";
    }
}

// Normal races use laps and ignore seconds, the two timed modes the reverse: 3 laps give "3 圈",
// 90.5 seconds give "90.5 秒". The text is returned as held, without localisation.
std::string Buy::lapTimeText(int mode, int laps, float seconds) {
    switch (mode) {
    case GameData::NORMAL:
        return std::to_string(laps) + " 圈";
    case GameData::TIME_TRIAL:
    case GameData::CHECK_POINT:
        return general(seconds) + " 秒";
    default:
        return "";
    }
}

// Returns a reference to the screen's own pointer, so the result must not be kept longer than the
// screen.
const std::shared_ptr<ui::Sprite>& Buy::mapPicture(int map) const {
    switch (map) {
    case GameData::TOKYO:
        return tokyo;
    case GameData::HANOI:
        return hanoi;
    case GameData::NEVADA:
        return nevada;
    case GameData::CHINA:
        return china;
    case GameData::PARIS:
        return france;
    default:
        return newyork;
    }
}

std::string Buy::shown(const std::string& text) const {
    return CoinPopups(*this).shown(text);
}

void Buy::start() {
    // Must come first: the volume below and ShowInfo dereference the settings and the profile
    // without a null check.
    ProfileManager::init();
    // Has to precede ShowInfo, which reads the boost flags to label and enable the buttons.
    GameData::resetItem();
    if (audioSource) {
        audioSource->volume = ProfileManager::setttings->MusicVolume() / 100.0f;
        audioSource->play();
    }
    if (image) image->sprite = mapPicture(GameData::selectedMap);
    ShowInfo();
}

void Buy::update() {
    // Refreshed each frame because the coins of a rewarded video go straight to the profile, with
    // no call to ShowInfo.
    if (m_TxtCash) m_TxtCash->text = std::to_string(ProfileManager::userProfile->Cash());
    // A scene change under way is not started again by a key.
    if (LoadingWindow && LoadingWindow->activeInHierarchy()) return;
    if (ADManager::screenKeyUp(Key::Escape)) {
        OnClick("BACK");
        // When both keys come up in one frame, going back wins and a second scene change is not
        // requested.
        return;
    }
    if (ADManager::screenKeyUp(Key::Space)) OnClick("PLAY");
}

void Buy::ShowInfo() {
    UserProfile& user = *ProfileManager::userProfile;
    setText(m_TxtCash, std::to_string(user.Cash()));
    setText(m_TxtStar, std::to_string(user.Star()));
    struct Boost {
        bool bought;
        ui::Button* button;
        ui::Text* label;
        int price;
    };
    const Boost boosts[] = {{GameData::isFirstRacer, btnFirstPos, m_Txt1stPosPrice, FIRST_POS_PRICE},
                            {GameData::isNitroFull, btnFullNitro, m_TxtNitroPrice, FULL_NITRO_PRICE},
                            {GameData::isDoubleReward, btnX2, m_Txt2XPrice, DOUBLE_REWARD_PRICE}};
    for (const Boost& b : boosts) {
        // buyBoost does not look at the flag, so disabling the button here is what stops a second
        // purchase of the same boost.
        if (b.button) b.button->interactable = !b.bought;
        setText(b.label, b.bought ? shown(BOUGHT) : std::to_string(b.price));
    }
    int mode = GameData::selectedMode;
    // An unknown mode leaves the brief, amount and opponent texts as they were; cash, stars and
    // boosts are already drawn by now. The range test relies on the modes being numbered without
    // gaps.
    if (mode < GameData::NORMAL || mode > GameData::CHECK_POINT) return;
    setText(m_TxtGoal, shown(goalText(mode)));
    std::string amount =
        mode == GameData::NORMAL ? std::to_string(GameData::numberRaces) : general(GameData::duration);
    // The number is joined on after translation, so localise receives one fixed text per unit,
    // leading space included, and not a different string for each amount.
    setText(m_TxtLap_Time, amount + shown(mode == GameData::NORMAL ? " 圈" : " 秒"));
    setText(m_TxtOpponent, std::to_string(GameData::numberEnemies) + shown(" 对手"));
}

void Buy::OnClick(const std::string& action) {
    if (action == "BUY_1ST_POS") {
        buyBoost(FIRST_POS_PRICE, GameData::isFirstRacer);
    } else if (action == "BUY_FULL_NITRO") {
        buyBoost(FULL_NITRO_PRICE, GameData::isNitroFull);
    } else if (action == "BUY_2X_REWARD") {
        buyBoost(DOUBLE_REWARD_PRICE, GameData::isDoubleReward);
    } else if (action == "PLAY") {
        SceneFlow::changeScene(LoadingWindow, SceneFlow::raceScene(GameData::selectedMap));
    } else if (action == "BACK") {
        SceneFlow::changeScene(LoadingWindow, SceneFlow::MAIN_MENU);
    } else if (action == "FREE_COINS") {
        openFreecoin();
    } else if (action == "WATCH") {
        CoinPopups(*this).watchVideo(FREE_COINS);
    } else if (action == "CLOSE") {
        CoinPopups(*this).closeAll();
        ShowInfo();
    }
}

// Having exactly the price is enough: 1500 coins buy the first-position boost and leave 0. The
// flag is a reference into GameData, set after the payment is stored, and ShowInfo comes last
// because it shows both the new cash and the flag.
void Buy::buyBoost(int price, bool& flag) {
    UserProfile& user = *ProfileManager::userProfile;
    if (user.Cash() < price) {
        openOutOfCash();
        return;
    }
    user.setCash(user.Cash() - price);
    PreferenceStore::instance().flush();
    flag = true;
    ShowInfo();
}

void Buy::openOutOfCash() {
    CoinPopups(*this).open(OutOfCashWindow);
}

void Buy::openFreecoin() {
    CoinPopups(*this).open(FreeCashWindow);
}

void Buy::openAlert() {
    CoinPopups(*this).open(AlertWindow);
}

void Buy::HandelFreeCashSuccess() {
    CoinPopups(*this).reward(FREE_CASH_ALERT_COINS, "你获得了 <color=#F4DA0DFF>1000 </color> 金币");
}

void Buy::HandelFailed() {
    CoinPopups(*this).videoFailed();
}

void Buy::HandelSkiped() {
    CoinPopups(*this).sorry("在到达结尾之前跳过视频");
}

} // namespace nc
