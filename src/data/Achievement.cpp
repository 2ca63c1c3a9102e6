/*
 * Fills the achievements screen from the player's saved profiles and handles its buttons. On start
 * it loads the profiles, sets the music going, shows the money and stars, then fills one row per
 * icon and counts the achievements reached. Names and descriptions come from a fixed table indexed
 * by achievement id, while progress comes from AchievementRules. Widgets are optional: a missing
 * one is skipped.
 */
#include "data/Achievement.h"

#include "data/AchievementRules.h"
#include "data/ProfileManager.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/platform/ADManager.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "frontend/SceneFlow.h"

#include <algorithm>
#include <array>

namespace nc {

namespace {

struct Row {
    const char* name;
    const char* description;
};

// A row's position is its achievement id, so the order must match the ids AchievementRules uses. A
// row left out would still compile and leave null texts at the end of the table.
constexpr std::array<Row, AchievementRules::COUNT> ROWS = {{
    {"第一滴血", "在职业模式下赢得1轮"},
    {"新车气味", "买一辆新车"},
    {"汽车收藏家", "拥有5辆车"},
    {"汽车迷", "购买所有汽车"},
    {"全明星", "在职业生涯中赢得全部星星"},
    {"火速燃烧", "最高时速达到300公里以上"},
    {"能工巧匠", "买一辆车并升级"},
    {"机械师", "购买1辆车的所有升级"},
    {"热手", "在快速比赛模式下赢得10轮"},
    {"怒不可遏", "在快速比赛模式下赢得50轮"},
    {"百夫长", "在快速比赛模式下赢得100轮"},
    {"跛鳖千里", "不使用氮气赢得职业模式"},
    {"最大功率", "全面升级2辆车"},
    {"尽情摇摆", "全面升级5辆车"},
    {"终极升级", "全面升级10辆车"},
    {"分担痛苦", "在FACEBOOK上分享3次"},
    {"接通电源", "连接FACEBOOK"},
}};

constexpr int FREE_COINS = 10000;

// Gives null for an id past the end of a list, so lists of different lengths can be filled by the
// same loop.
template <class T> T* at(const std::vector<T*>& list, int id) {
    return id >= 0 && id < static_cast<int>(list.size()) ? list[static_cast<std::size_t>(id)] : nullptr;
}

} // namespace

std::string Achievement::getAchievementName(int id) {
    return id >= 0 && id < AchievementRules::COUNT ? ROWS[static_cast<std::size_t>(id)].name : "";
}

std::string Achievement::getAchievementDescription(int id) {
    return id >= 0 && id < AchievementRules::COUNT ? ROWS[static_cast<std::size_t>(id)].description : "";
}

void Achievement::start() {
    // Must come first: the settings and profiles read below are dereferenced without a check.
    ProfileManager::init();
    if (audioSource) {
        // The setting is a percentage: 80 becomes a volume of 0.8.
        audioSource->volume = ProfileManager::setttings->MusicVolume() / 100.0f;
        audioSource->play();
    }
    UserProfile& user = *ProfileManager::userProfile;
    if (m_TxtCash) m_TxtCash->text = std::to_string(user.Cash());
    if (m_TxtStar) m_TxtStar->text = std::to_string(user.Star());
    for (int id = 0; id < static_cast<int>(aIcon.size()); ++id)
        fillRow(id);
    if (m_TxtReached) {
        int reached = 0;
        // Counts over all the rules, not over the icons, so the total holds even if the screen has
        // fewer rows.
        for (int id = 0; id < AchievementRules::COUNT; ++id)
            reached += ProfileManager::achievementProfile->isReachAchievement(id) ? 1 : 0;
        m_TxtReached->text = std::to_string(reached) + "/" + std::to_string(AchievementRules::COUNT);
    }
}

void Achievement::fillRow(int id) {
    // The names are held in Chinese; the screen shows them in the player's language.
    auto shown = [this](const std::string& text) { return localise ? localise(text) : text; };
    if (ui::Text* t = at(aTitle, id)) t->text = shown(getAchievementName(id));
    if (ui::Text* t = at(aText, id)) t->text = shown(getAchievementDescription(id));
    // The tint follows the reached flag kept in the profile, not the progress numbers worked out
    // below.
    bool reached = ProfileManager::achievementProfile->isReachAchievement(id);
    Color tint = reached ? REACHED : NOT_REACHED;
    if (ui::Image* i = at(aIcon, id)) i->color = tint;
    if (ui::Text* t = at(aTitle, id)) t->color = tint;
    if (ui::Text* t = at(aText, id)) t->color = tint;

    AchievementProgress p =
        AchievementRules::progress(id, *ProfileManager::userProfile, *ProfileManager::achievementProfile);
    // Capped at the target, so 12 of 10 reads "10/10" with a full bar. A target of 0 gives no text
    // and an empty bar, which also avoids dividing by zero.
    int count = std::min(p.current, p.target);
    if (ui::Text* t = at(aProgress, id))
        t->text = p.target > 0 ? std::to_string(count) + "/" + std::to_string(p.target) : "";
    if (ui::Image* bar = at(aProgressBar, id))
        bar->fillAmount = p.target > 0 ? static_cast<float>(count) / static_cast<float>(p.target) : 0.0f;
}

void Achievement::update() {
    if (!ADManager::screenKeyUp(Key::Escape)) return;
    // A scene change under way is not undone or restarted by the key.
    if (LoadingWindow && LoadingWindow->activeInHierarchy()) return;
    // The key takes the same path as a "BACK" press.
    OnClick("BACK");
}

void Achievement::OnClick(const std::string& action) {
    if (action == "BACK") {
        SceneFlow::changeScene(LoadingWindow, SceneFlow::MAIN_MENU);
    } else if (action == "ADDCOIN") {
        // The coins are added inside the callback, so the press alone pays nothing; the label then
        // shows the amount addCash returns.
        ADManager::instance().showVideo([this] {
            const int cash = ProfileManager::addCash(FREE_COINS);
            if (m_TxtCash) m_TxtCash->text = std::to_string(cash);
        });
    }
}

} // namespace nc
