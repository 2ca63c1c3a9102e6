#pragma once

#include "engine/core/Component.h"

#include <functional>
#include <memory>
#include <string>

namespace nc {

class AudioSource;
namespace ui {
class Button;
class Image;
class Text;
struct Sprite;
} // namespace ui

// The pre-race shop: the mission brief of the chosen race, three one-race
// boosts for coins, free coins for a rewarded video, and the way on to the
// race. Every visit starts without boosts.
class Buy : public Component {
public:
    static constexpr int FIRST_POS_PRICE = 1500;
    static constexpr int FULL_NITRO_PRICE = 1800;
    static constexpr int DOUBLE_REWARD_PRICE = 2000;
    static constexpr int FREE_COINS = 10000;
    // The label of a boost already bought.
    inline static const std::string BOUGHT = "已购买";

    GameObject* LoadingWindow = nullptr;
    GameObject* OutOfCashWindow = nullptr;
    GameObject* AlertWindow = nullptr;
    GameObject* FreeCashWindow = nullptr;
    ui::Text* m_TxtCash = nullptr;
    ui::Text* m_TxtStar = nullptr;
    ui::Text* m_TxtOpponent = nullptr;
    ui::Text* m_TxtLap_Time = nullptr;
    ui::Text* m_TxtGoal = nullptr;
    ui::Text* m_Txt1stPosPrice = nullptr;
    ui::Text* m_TxtNitroPrice = nullptr;
    ui::Text* m_Txt2XPrice = nullptr;
    ui::Button* btnFullNitro = nullptr;
    ui::Button* btnFirstPos = nullptr;
    ui::Button* btnX2 = nullptr;
    // Shows the picture of the selected map.
    ui::Image* image = nullptr;
    std::shared_ptr<ui::Sprite> tokyo, china, hanoi, nevada, newyork, france;
    AudioSource* audioSource = nullptr;
    ui::Text* AlertTitle = nullptr;
    ui::Text* AlertMessage = nullptr;
    // Turns the texts the game holds in Chinese (brief, labels, alerts) into
    // the player's language; null shows them as held.
    std::function<std::string(const std::string&)> localise;

    // The brief of a race mode as the game holds it; empty for an unknown mode.
    static std::string goalText(int mode);
    // The number of laps or seconds with its unit; empty for an unknown mode.
    static std::string lapTimeText(int mode, int laps, float seconds);
    // The picture of a map: New York's for 2 and any value outside 0..5.
    const std::shared_ptr<ui::Sprite>& mapPicture(int map) const;

    void start() override;
    void update() override;

    // "BUY_1ST_POS", "BUY_FULL_NITRO", "BUY_2X_REWARD", "PLAY", "BACK",
    // "FREE_COINS", "WATCH", "CLOSE"; anything else does nothing.
    void OnClick(const std::string& action);
    void ShowInfo();
    void openOutOfCash();
    void openFreecoin();
    void openAlert();
    void HandelFreeCashSuccess();
    void HandelFailed();
    void HandelSkiped();

private:
    void buyBoost(int price, bool& flag);
    std::string shown(const std::string& text) const;
};

} // namespace nc
