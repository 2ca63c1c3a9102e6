#pragma once

#include "engine/core/Component.h"
#include "race/GameData.h"

#include <functional>
#include <string>
#include <vector>

namespace nc {

class GameObject;
namespace ui {
class Text;
}

// One career level panel: its map, mode, rewards and stars, and whether it
// is open. PLAY on the centred panel writes the level into the race
// configuration and goes to the pre-race shop.
class MapCM : public Component {
public:
    // The texts the game holds in Chinese.
    inline static const std::string LOCKED_BY_STARS = "你必须在所有较低级别获得3星才能玩这个游戏！";
    inline static const std::string LOCKED_BY_LEVEL = "你必须完成关卡：";
    inline static const std::string LOCKED_BY_LEVEL_END = " 才可以解锁!";

    GameObject* btnPlay = nullptr;
    GameObject* btnLock = nullptr;
    GameObject* LoadingWindow = nullptr;
    GameObject* AlertWindow = nullptr;
    std::vector<GameObject*> stras;
    ui::Text* txtP1 = nullptr;
    ui::Text* txtP2 = nullptr;
    ui::Text* txtP3 = nullptr;
    ui::Text* modeLabel = nullptr;
    ui::Text* txtMessage = nullptr;
    GameData::MAP_NAME map = GameData::HANOI;
    GameData::GAME_MODE mod = GameData::NORMAL;
    int index = 0;
    bool isLockedLevel = false;
    // The lock message as held; empty when the level is open.
    std::string message;
    // Turns a held (Chinese) text into the player's language; null shows it as held.
    std::function<std::string(const std::string&)> localise;

    // The mode label as held: "经典赛", "计时赛" or "检查点赛".
    static std::string modeText(GameData::GAME_MODE mode);
    // Whether a level is locked for these stars, and why.
    struct Lock {
        bool locked = false;
        std::string message;
    };
    static Lock unlockRule(int level, int totalStars, const std::vector<int>& levelStars);

    void onEnable() override;
    // "PLAY" (centred panels only) and "LOCKED".
    void OnClick(const std::string& action);
    void chooseMap();
    void ChangeModeLabel();
    void changeMapName();
    int calculateReward(int star) const;
    void showLockedLevelWindow();

private:
    std::string shown(const std::string& held) const { return localise ? localise(held) : held; }
};

} // namespace nc
