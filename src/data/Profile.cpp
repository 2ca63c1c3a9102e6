/*
 * Reads and writes typed values as encrypted text in the preference store. A getter fetches and
 * decrypts through readText, then parses; a setter formats its value and hands it to writeText.
 * Those two helpers catch the exceptions, so one damaged entry costs one value and the rest still
 * load. The first-run marker takes neither path: it is a plain integer, and saving it is the only
 * operation here that flushes.
 */
#include "data/Profile.h"

#include "data/DataEncryption.h"
#include "engine/core/Log.h"
#include "engine/core/NumberText.h"
#include "engine/prefs/PreferenceStore.h"

#include <charconv>
#include <cmath>
#include <exception>

namespace nc {

namespace {

// A number's text, trimmed and without a leading plus sign (which the
// number readers do not take).
std::string_view numberText(std::string_view text) {
    text = Profile::trimmed(text);
    // "+5" becomes "5", but "+-5" keeps its plus so that the parser rejects it and does not read
    // -5. A lone "+" is kept and fails too.
    if (text.size() > 1 && text.front() == '+' && text[1] != '-') text.remove_prefix(1);
    return text;
}

// The decrypted value text of a tag, or nothing when it cannot be had.
std::optional<std::string> readText(const std::string& tag) {
    try {
        const PreferenceStore& store = PreferenceStore::instance();
        const std::string key = DataEncryption::Encrypt(tag);
        if (!store.hasKey(key)) {
            Log::debug("Profile entry \"" + tag + "\" is missing");
            // A missing entry goes on as empty text; nullopt is kept for entries that raised an
            // exception. parsed() turns both into zero.
            return DataEncryption::Decrypt(std::string());
        }
        return DataEncryption::Decrypt(store.getString(key));
    } catch (const std::exception& e) {
        Log::warning("Profile entry \"" + tag + "\" is unreadable: " + e.what());
        return std::nullopt;
    }
}

void writeText(const std::string& tag, const std::string& text) {
    try {
        // The tag must be encrypted exactly as in readText, or the entry would not be found again.
        // A failure is logged and not passed on, so setters return normally.
        PreferenceStore::instance().setString(DataEncryption::Encrypt(tag), DataEncryption::Encrypt(text));
    } catch (const std::exception& e) {
        Log::error("Profile entry \"" + tag + "\" could not be written: " + e.what());
    }
}

// Shared by the number getters: T{} is the zero they fall back to, and kind ends the warning
// sentence, as in "does not hold an integer".
template <class T>
T parsed(const std::string& tag, std::optional<T> (*parse)(std::string_view), const char* kind) {
    std::optional<std::string> text = readText(tag);
    if (!text) return T{};
    std::optional<T> value = parse(*text);
    if (!value) {
        // An empty text is a missing entry, already logged.
        if (!text->empty()) Log::warning("Profile entry \"" + tag + "\" does not hold " + kind);
        return T{};
    }
    return *value;
}

} // namespace

bool Profile::isFirstTime() {
    // Any stored number other than 1 counts as a finished first run.
    return PreferenceStore::instance().getInt(FIRST_TIME_TAG, 1) == 1;
}

void Profile::saveFirstTime(bool isFirstTime) {
    PreferenceStore& store = PreferenceStore::instance();
    store.setInt(FIRST_TIME_TAG, isFirstTime ? 1 : 0);
    // Flushing here also sends out the entries set before the marker, such as the defaults.
    store.flush();
}

std::string Profile::formatFloat(float value) {
    return NumberText::formatGeneral(value, 7);
}

// Only narrows the view, so the result is valid just as long as the caller's text.
std::string_view Profile::trimmed(std::string_view text) {
    auto space = [](char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
    };
    while (!text.empty() && space(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && space(text.back()))
        text.remove_suffix(1);
    return text;
}

std::optional<int> Profile::parseInt(std::string_view text) {
    text = numberText(text);
    int value = 0;
    auto result = std::from_chars(text.data(), text.data() + text.size(), value, 10);
    // from_chars stops quietly at the first character it cannot use, so the end pointer must be
    // checked as well: "12abc" and "3.7" are rejected. A number too large for int sets ec.
    if (text.empty() || result.ec != std::errc() || result.ptr != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::optional<float> Profile::parseFloat(std::string_view text) {
    text = numberText(text);
    std::optional<float> value = NumberText::parseFloat(text);
    // Infinity and NaN are turned away, so getFloat never returns them.
    if (!value || !std::isfinite(*value)) return std::nullopt;
    return value;
}

bool Profile::getBool(const std::string& tag) const {
    // Any integer but 0 reads as true. A word such as "true" is not an integer and reads as false,
    // with a warning.
    return parsed<int>(tag, &parseInt, "an integer") != 0;
}

void Profile::setBool(const std::string& tag, bool value) {
    writeText(tag, value ? "1" : "0");
}

int Profile::getInt(const std::string& tag) const {
    return parsed<int>(tag, &parseInt, "an integer");
}

void Profile::setInt(const std::string& tag, int value) {
    writeText(tag, std::to_string(value));
}

int Profile::getIndex(const std::string& tag, int count, int fallback) const {
    // A missing or unreadable entry arrives here as 0, which is in range for any non-empty table,
    // so it gives 0 and not the fallback. With a count of 3, a stored 7 gives the fallback, which
    // is not itself checked.
    const int value = getInt(tag);
    if (value >= 0 && value < count) return value;
    Log::warning("Profile entry \"" + tag + "\" holds " + std::to_string(value) + ", outside 0.." +
                 std::to_string(count - 1) + "; it reads as " + std::to_string(fallback));
    return fallback;
}

float Profile::getFloat(const std::string& tag) const {
    return parsed<float>(tag, &parseFloat, "a number");
}

void Profile::setFloat(const std::string& tag, float value) {
    writeText(tag, formatFloat(value));
}

std::string Profile::getString(const std::string& tag) const {
    return readText(tag).value_or(std::string());
}

void Profile::setString(const std::string& tag, const std::string& value) {
    writeText(tag, value);
}

} // namespace nc
