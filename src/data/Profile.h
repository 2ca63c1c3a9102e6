#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace nc {

// Base of every profile. Values live in the process preference store under
// encrypted keys (DataEncryption of the tag) as encrypted text forms; nothing
// here flushes the store. Getters never throw: any failure is written to the
// debug log and read as 0, false or the empty text.
class Profile {
public:
    // The plain integer first-run marker: absent or 1 until the defaults are written.
    inline static const std::string FIRST_TIME_TAG = "isFirstTime";

    virtual ~Profile() = default;

    // Sets every field to its default and writes them all.
    virtual void saveDefaultValue() = 0;
    // Reads every field from the store.
    virtual void load() = 0;

    static bool isFirstTime();
    // Writes the marker (1 for true, 0 for false) and flushes the store.
    static void saveFirstTime(bool isFirstTime);

    // Text forms of values: ints in decimal, floats with up to 7 significant
    // digits and "." as the decimal mark whatever the locale ("100", "37.5").
    static std::string formatFloat(float value);
    // Parsers of those forms; surrounding spaces and a leading "+" are
    // accepted, anything else (or a value out of range) gives nothing.
    static std::optional<int> parseInt(std::string_view text);
    static std::optional<float> parseFloat(std::string_view text);

protected:
    bool getBool(const std::string& tag) const;
    void setBool(const std::string& tag, bool value);
    int getInt(const std::string& tag) const;
    void setInt(const std::string& tag, int value);
    float getFloat(const std::string& tag) const;
    void setFloat(const std::string& tag, float value);
    std::string getString(const std::string& tag) const;
    // An int that screens and the race use to index a table of `count`
    // entries: a stored value outside 0..count-1 (a damaged or edited save)
    // is logged and read as `fallback`, so no caller needs its own check.
    int getIndex(const std::string& tag, int count, int fallback) const;
    void setString(const std::string& tag, const std::string& value);

    // "tag_ID", the per-car and per-level tag form.
    static std::string idTag(const std::string& tag, int id) { return tag + "_" + std::to_string(id); }
};

} // namespace nc
