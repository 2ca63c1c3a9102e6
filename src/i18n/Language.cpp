/*
 * Overwrites the shared menu labels in place; a copy taken before a switch keeps its old words.
 */
#include "i18n/Language.h"

namespace nc {

void Language::ChangeLangToEn() {
    BACK = "BACK";
    QUICKRACE = "QUICK RACE";
    CAREERMODE = "CAREER MODE";
    SETTING = "SETTING";
    ACHIEVEMENT = "ACHIEVEMENT";
    SHOP = "SHOP";
    FREECOIN = "FREE";
    MOREGAME = "MORE GAME";
    FACEBOOK = "FACEBOOK";
    CREDIT = "CREDITS";
}

// Assigns the same ten labels as the English version, so switching either way leaves none behind.
void Language::ChangeLangToVn() {
    BACK = "TRƯỚC";
    QUICKRACE = "QUICK RACE";
    CAREERMODE = "CAREER MODE";
    SETTING = "CÀI ĐẶT";
    ACHIEVEMENT = "DANH HIỆU";
    SHOP = "HÀNG";
    FREECOIN = "FREE";
    MOREGAME = "MORE GAME";
    FACEBOOK = "FACEBOOK";
    CREDIT = "CREDITS";
}

} // namespace nc
