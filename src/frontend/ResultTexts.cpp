/*
 * Turns the race state and the user profile into text for the result screens and menus. fill
 * blanks the race figures, writes them if the race can be reached, and then shows the wallet in
 * either case. The small figure functions take plain values and touch no widgets.
 */
#include "frontend/ResultTexts.h"

#include "data/ProfileManager.h"
#include "engine/core/Log.h"
#include "engine/platform/ADManager.h"
#include "engine/ui/ClockText.h"
#include "engine/ui/Text.h"
#include "race/CarManager.h"
#include "race/Game.h"
#include "vehicles/PlayerCarController.h"

#include <algorithm>

namespace nc {

namespace {

constexpr float REPLAY_SHARE = 0.4f;

// Lets callers pass texts that a screen does not have.
void set(ui::Text* text, const std::string& value) {
    if (text) text->text = value;
}

} // namespace

std::string ResultTexts::rank(int position) {
    return std::to_string(position);
}

// In a race of 3 laps with 1 still to start, this gives 2. When the player's count drops to -1 the
// difference is 4, which normal mode caps at 3 and other modes show as it is.
int ResultTexts::laps(GameData::GAME_MODE mode, int numberRaces, int playerNumberRaces) {
    int begun = numberRaces - playerNumberRaces;
    return mode == GameData::NORMAL ? std::min(begun, numberRaces) : begun;
}

// A reward of 1000 with 50 picked up gives "450$" on a level that had stars and "1050$" otherwise;
// the pickup is never reduced.
std::string ResultTexts::reward(int reward, bool levelHadStars, int dollar) {
    int r = levelHadStars ? static_cast<int>(static_cast<float>(reward) * REPLAY_SHARE) : reward;
    return std::to_string(r + dollar) + "$";
}

bool ResultTexts::levelHasStars(int level) {
    if (level == -1) return false;
    ProfileManager::init();
    const auto& levels = ProfileManager::userProfile->MapProfile();
    // A level outside the profile's list counts as having no stars.
    if (level < 0 || level >= static_cast<int>(levels.size())) return false;
    return levels[static_cast<size_t>(level)].LastReward() > 0;
}

void ResultTexts::fillWallet(ui::Text* cashText, ui::Text* starText) {
    ProfileManager::init();
    set(cashText, std::to_string(ProfileManager::userProfile->Cash()));
    set(starText, std::to_string(ProfileManager::userProfile->Star()));
}

void ResultTexts::fill(const Game* game, ui::Text* rankText, ui::Text* lapsText, ui::Text* rewardText,
                       ui::Text* timeText, ui::Text* cashText, ui::Text* starText) {
    for (ui::Text* t : {rankText, lapsText, rewardText, timeText})
        set(t, "");
    CarManager* cars = game ? game->carManager.get() : nullptr;
    if (!cars || cars->carInfo.empty()) {
        Log::error("Result screen: no race controller or car manager to show the result of");
    } else {
        set(rankText, rank(cars->getOrder(0)));
        set(lapsText, std::to_string(laps(GameData::selectedMode, GameData::numberRaces,
                                          cars->carInfo[0]->NumberRaces())));
        set(timeText, ui::clockText(game->DeltaTime()));
        // Without a player car the pickup counts as zero and the reward is still shown.
        int dollar = cars->playerCarController ? cars->playerCarController->dollar : 0;
        set(rewardText, reward(game->Reward(), levelHasStars(GameData::level), dollar));
    }
    fillWallet(cashText, starText);
}

void ResultTexts::coinsForVideo(ui::Text* cashText, int coins) {
    // The callback holds a plain pointer to the text, which must still exist when it runs.
    ADManager::instance().showVideo([cashText, coins] {
        ProfileManager::init();
        UserProfile* user = ProfileManager::userProfile;
        user->addCash(coins);
        if (cashText) cashText->text = std::to_string(user->Cash());
    });
}

} // namespace nc
