/*
 * Holds menu labels as mutable strings shared by the whole process, which either function
 * overwrites together, so no object is needed.
 */
#pragma once

#include <string>

namespace nc {

// Ten menu labels in English or Vietnamese.
class Language {
public:
    // Inline, so all source files including this header share one string and see a switch.
    inline static std::string BACK = "BACK";
    inline static std::string QUICKRACE = "QUICK RACE";
    inline static std::string CAREERMODE = "CAREER MODE";
    inline static std::string SETTING = "SETTING";
    inline static std::string ACHIEVEMENT = "ACHIEVEMENT";
    inline static std::string SHOP = "SHOP";
    inline static std::string FREECOIN = "";
    inline static std::string MOREGAME = "MORE GAME";
    inline static std::string FACEBOOK = "FACEBOOK";
    inline static std::string CREDIT = "CREDITS";

    static void ChangeLangToEn();
    static void ChangeLangToVn();
};

} // namespace nc
