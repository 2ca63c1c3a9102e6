#pragma once

#include "race/GameData.h"

#include <string>

namespace nc {

class Game;
namespace ui {
class Text;
}

// The figures of the won and lost screens.
class ResultTexts {
public:
    // The finishing position, "1" for first place.
    static std::string rank(int position);
    // Laps begun: the laps of the race minus the laps the player has still
    // to start; a normal race never shows more than its laps.
    static int laps(GameData::GAME_MODE mode, int numberRaces, int playerNumberRaces);
    // The reward shown: 40 % (truncated) on a career level that already had
    // stars, plus the cash picked up on the track, then "$".
    static std::string reward(int reward, bool levelHadStars, int dollar);
    // Whether the career level (-1: a quick race) holds stars in the profile.
    static bool levelHasStars(int level);

    // Fills the texts of a won or lost screen from the race (any text may be
    // absent). A missing race controller or car manager leaves the race
    // figures empty and is logged.
    static void fill(const Game* game, ui::Text* rankText, ui::Text* lapsText, ui::Text* rewardText,
                     ui::Text* timeText, ui::Text* cashText, ui::Text* starText);
    // The wallet: the user profile's cash and stars.
    static void fillWallet(ui::Text* cashText, ui::Text* starText);
    // A rewarded video: once it was watched, `coins` more cash, shown in
    // `cashText` (may be absent).
    static void coinsForVideo(ui::Text* cashText, int coins);
};

} // namespace nc
