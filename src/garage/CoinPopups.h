#pragma once

#include <functional>
#include <string>

namespace nc {

class GameObject;
namespace ui {
class Text;
} // namespace ui

namespace garage {

// Null-safe setters for the optional widgets of the garage screens.
void setActive(GameObject* o, bool active);
void setText(ui::Text* t, const std::string& value);

} // namespace garage

// The pop-ups the garage's coin screens share: out of cash, free coins and
// the alert a rewarded video ends with. A view over the screen's own fields,
// made where it is used; it keeps nothing between calls.
class CoinPopups {
public:
    using Localise = std::function<std::string(const std::string&)>;

    // Any screen with the shared pop-up fields (OutOfCashWindow,
    // FreeCashWindow, AlertWindow, AlertTitle, AlertMessage, localise).
    template <class Screen>
    explicit CoinPopups(const Screen& screen)
        : outOfCash_(screen.OutOfCashWindow), freeCash_(screen.FreeCashWindow), alert_(screen.AlertWindow),
          alertTitle_(screen.AlertTitle), alertMessage_(screen.AlertMessage), localise_(screen.localise) {}

    // A text the game holds in Chinese, in the player's language.
    std::string shown(const std::string& text) const;
    // Shows `popup` (one of the three) and hides the other two.
    void open(GameObject* popup) const;
    void closeAll() const;
    // Fills the alert in the player's language and shows it.
    void showAlert(const std::string& title, const std::string& message) const;
    // Adds `coins` to the player's cash and says so in the alert.
    void reward(int coins, const std::string& message) const;
    // The alert for a video that did not end in a reward.
    void sorry(const std::string& message) const;
    void videoFailed() const;
    // Plays the rewarded video and closes the free-coins window. The reward
    // may come after the screen is gone: it touches only the profile.
    void watchVideo(int coins) const;

private:
    GameObject* outOfCash_;
    GameObject* freeCash_;
    GameObject* alert_;
    ui::Text* alertTitle_;
    ui::Text* alertMessage_;
    const Localise& localise_;
};

} // namespace nc
