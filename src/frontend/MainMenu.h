#pragma once

#include "engine/core/Component.h"

#include <string>

namespace nc {

class AudioSource;
class GameObject;
namespace ui {
class Text;
}

// The main menu: the wallet, the way into the career, the settings,
// achievements and showroom, free coins, and leaving the game. Releasing the
// back key acts as "EXIT". On the desktop the host's exit flow is this
// menu's ExitWindow, asking before the game ends; there Escape and Return
// answer "NO".
class MainMenu : public Component {
public:
    static constexpr int COIN_REWARD = 10000;

    GameObject* LoadingWindow = nullptr;
    GameObject* ExitWindow = nullptr;
    ui::Text* m_TxtCash = nullptr;
    ui::Text* m_TxtStar = nullptr;
    AudioSource* audioSource = nullptr;

    void start() override;
    void update() override;
    void onDestroy() override;
    // "PLAY", "SETTING", "ACHIVEMENTS", "SHOP", "EXIT", "YES", "NO",
    // "ADDCOIN"; anything else is ignored.
    void OnClick(const std::string& action);
    // The privacy-policy page of the host.
    void Yinsi();
};

} // namespace nc
