#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <functional>

#include <string>
#include <vector>

namespace nc {

class AudioSource;
namespace ui {
class Image;
class Text;
} // namespace ui

// The achievements screen: one row per achievement with its name,
// description and progress, bright when reached and grey otherwise, filled
// once when the screen starts. Free coins for a rewarded video.
class Achievement : public Component {
public:
    static constexpr Color REACHED{1, 1, 1, 1};
    static constexpr Color NOT_REACHED{0.5f, 0.5f, 0.5f, 1};

    GameObject* LoadingWindow = nullptr;
    // One icon per row, by ID; its length sets the number of rows filled.
    std::vector<ui::Image*> aIcon;
    std::vector<ui::Text*> aTitle;
    std::vector<ui::Text*> aText;
    // Optional, by ID: "3/5" and a Filled bar of the count behind each row.
    std::vector<ui::Text*> aProgress;
    std::vector<ui::Image*> aProgressBar;
    ui::Text* m_TxtCash = nullptr;
    ui::Text* m_TxtStar = nullptr;
    // Optional: how many rows are reached, "5/17".
    ui::Text* m_TxtReached = nullptr;
    AudioSource* audioSource = nullptr;
    // Turns the held (Chinese) names and descriptions into the player's
    // language; null shows them as held.
    std::function<std::string(const std::string&)> localise;

    // The name and description of an achievement as the game holds them
    // (Chinese); empty outside 0..16.
    static std::string getAchievementName(int id);
    static std::string getAchievementDescription(int id);

    void start() override;
    void update() override;
    // "BACK" to the main menu, "ADDCOIN" a rewarded video for 10000 coins.
    void OnClick(const std::string& action);

private:
    void fillRow(int id);
};

} // namespace nc
