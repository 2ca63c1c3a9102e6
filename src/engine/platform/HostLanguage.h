#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace nc {

// The display language of the host, as the host's integer language code.
// A desktop has no such call: the code comes from a language tag chosen on
// the command line or else from the locale environment, read on every ask.
//
//   HostLanguage::setLanguage("zh");          // --lang zh
//   int code = HostLanguage::getLanguageType(); // HostLanguage::CHINESE
class HostLanguage {
public:
    static constexpr int ENGLISH = 0;
    static constexpr int CHINESE = 1;

    // The host's language code: the chosen tag's, else the environment's.
    static int getLanguageType();
    // A tag that wins over the environment ("zh", "en", "zh_TW.UTF-8").
    static void setLanguage(const std::string& tag);
    // Back to the environment.
    static void clearLanguage();

    // CHINESE for a tag starting with "zh" (any case), ENGLISH for anything else.
    static int codeForTag(std::string_view tag);
    // The locale tag that decides messages: the first non-empty of LC_ALL,
    // LC_MESSAGES and LANG, as the C library ranks them; empty when none is set.
    static std::string environmentTag(const std::function<const char*(const char*)>& getenv);
};

} // namespace nc
