/*
 * Picks the language code from an explicitly chosen tag or, without one, from the locale
 * variables; both go through codeForTag().
 */
#include "engine/platform/HostLanguage.h"

#include <cstdlib>
#include <optional>

namespace nc {

namespace {

// An optional keeps "nothing chosen" apart from an empty tag, which still overrides the
// environment.
std::optional<std::string>& chosen() {
    static std::optional<std::string> tag;
    return tag;
}

} // namespace

int HostLanguage::getLanguageType() {
    if (chosen()) return codeForTag(*chosen());
    return codeForTag(environmentTag([](const char* name) { return std::getenv(name); }));
}

void HostLanguage::setLanguage(const std::string& tag) {
    chosen() = tag;
}

void HostLanguage::clearLanguage() {
    chosen().reset();
}

int HostLanguage::codeForTag(std::string_view tag) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (tag.size() >= 2 && lower(tag[0]) == 'z' && lower(tag[1]) == 'h') return CHINESE;
    return ENGLISH;
}

std::string HostLanguage::environmentTag(const std::function<const char*(const char*)>& getenv) {
    // The order decides: LC_ALL=en_US with LANG=zh_CN yields en_US, hence ENGLISH. A variable set
    // to nothing is skipped.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = getenv ? getenv(name) : nullptr;
        if (value && *value) return value;
    }
    return {};
}

} // namespace nc
