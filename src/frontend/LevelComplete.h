#pragma once

#include "engine/core/Component.h"

#include <string>

namespace nc {

class GameObject;
class MenuRenderer;
namespace ui {
class Text;
}

// The won screen: shows the race result when it opens; its buttons leave the race.
class LevelComplete : public Component {
public:
    GameObject* LoadingWindow = nullptr;
    ui::Text* m_TxtCash = nullptr;
    ui::Text* m_TxtStar = nullptr;
    ui::Text* m_TextRank = nullptr;
    ui::Text* m_TextLaps = nullptr;
    ui::Text* m_TextReward = nullptr;
    ui::Text* m_TextTime = nullptr;
    MenuRenderer* menuRenderer = nullptr;

    void onEnable() override;
    // "NEXT", "RESTART", "HOME"; "RATE" and anything else do nothing.
    void OnClick(const std::string& action);
};

} // namespace nc
