#pragma once

#include "engine/ui/UiBehaviour.h"

#include <string>

namespace nc {

class Game;
class GameObject;
class MenuRenderer;
namespace ui {
class Text;
}

// The pause screen: the wallet, and buttons to resume or leave the race.
// Releasing the back key (Escape) resumes, as "RESUME" does.
class PauseMenu : public ui::UiBehaviour {
public:
    GameObject* LoadingWindow = nullptr;
    ui::Text* m_TxtCash = nullptr;
    ui::Text* m_TxtStar = nullptr;
    MenuRenderer* menuRenderer = nullptr;

    void onEnable() override;
    void onUiPass() override;
    // "RESUME", "RESTART", "HOME"; "RATE", "MORE" and anything else do nothing.
    void OnClick(const std::string& action);

private:
    Game* game() const;
    long openedFrame_ = -1;
};

} // namespace nc
