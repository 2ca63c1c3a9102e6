#pragma once

#include "engine/core/Component.h"

#include <string>

namespace nc {

class GameObject;
class MenuRenderer;
namespace ui {
class Text;
}

// What the won and lost screens share: the result texts filled when the
// screen opens, and buttons that leave the race.
class ResultScreen : public Component {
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

protected:
    // The won screen goes on to the career at once, the lost one through the loading window.
    explicit ResultScreen(bool nextLoadsAtOnce) : nextLoadsAtOnce_(nextLoadsAtOnce) {}

private:
    bool nextLoadsAtOnce_;
};

} // namespace nc
