/*
 * Drives the three pop-ups for the coin screens through pointers copied from the screen. Alerts
 * pass through showAlert, which translates the texts, fills the widgets and then has open swap the
 * windows. Missing widgets are skipped by the null-checking setters.
 */
#include "garage/CoinPopups.h"

#include "data/ProfileManager.h"
#include "engine/core/GameObject.h"
#include "engine/platform/ADManager.h"
#include "engine/ui/Text.h"

namespace nc {

namespace garage {

void setActive(GameObject* o, bool active) {
    if (o) o->setActive(active);
}

void setText(ui::Text* t, const std::string& value) {
    if (t) t->text = value;
}

} // namespace garage

std::string CoinPopups::shown(const std::string& text) const {
    return localise_ ? localise_(text) : text;
}

void CoinPopups::open(GameObject* popup) const {
    // A null popup matches only unset windows, which setActive skips, so the call then just closes
    // whichever are open.
    for (GameObject* w : {outOfCash_, freeCash_, alert_})
        garage::setActive(w, w == popup);
}

void CoinPopups::closeAll() const {
    garage::setActive(freeCash_, false);
    garage::setActive(outOfCash_, false);
    garage::setActive(alert_, false);
}

void CoinPopups::showAlert(const std::string& title, const std::string& message) const {
    garage::setText(alertTitle_, shown(title));
    garage::setText(alertMessage_, shown(message));
    open(alert_);
}

void CoinPopups::reward(int coins, const std::string& message) const {
    UserProfile& user = *ProfileManager::userProfile;
    user.addCash(coins);
    showAlert("恭喜!", message);
}

void CoinPopups::sorry(const std::string& message) const {
    showAlert("抱歉!", message);
}

void CoinPopups::videoFailed() const {
    sorry("无法加载视频，请稍后再试");
}

void CoinPopups::watchVideo(int coins) const {
    // Captures the amount by value and not this object, which is a temporary that is gone before a
    // late reward arrives.
    ADManager::instance().showVideo([coins] {
        ProfileManager::init();
        UserProfile& user = *ProfileManager::userProfile;
        user.addCash(coins);
    });
    garage::setActive(freeCash_, false);
}

} // namespace nc
