/*
 * Tests the typed layer between the profile classes and the text store: a value is turned into
 * text, encrypted, and stored under its encrypted tag, and a getter takes the same path backwards.
 * Most tests go through a probe object that makes the protected accessors public, and some place
 * raw entries in the store to see what a getter makes of them. A getter answers with 0, false or
 * an empty string when it finds nothing usable. The first-run marker takes a separate path, as a
 * plain integer that is flushed at once.
 */
#include "StoreFixture.h"

#include "data/Profile.h"
#include "engine/core/Log.h"

#include <cmath>
#include <locale>
#include <optional>

namespace nc {
namespace {

// Opens the protected typed accessors to the tests.
class ProbeProfile : public Profile {
public:
    // Both overrides are empty because the tests call the typed accessors directly and have no set
    // of entries to write or load.
    void saveDefaultValue() override {}
    void load() override {}
    using Profile::getBool;
    using Profile::getFloat;
    using Profile::getInt;
    using Profile::getString;
    using Profile::setBool;
    using Profile::setFloat;
    using Profile::setInt;
    using Profile::setString;
};

class ProfileTest : public test::StoreFixture {
protected:
    // Encrypts the tag alone and stores the value as given, so a test can plant text that a setter
    // would never write.
    void storeRaw(const std::string& tag, const std::string& storedValue) {
        store().setString(DataEncryption::Encrypt(tag), storedValue);
    }
    ProbeProfile probe;
};

// Covers both the round trip and the exact stored form.
TEST_F(ProfileTest, TypedValuesRoundTripThroughEncryptedEntries) {
    probe.setInt("i", -3);
    probe.setBool("b", true);
    probe.setFloat("f", 37.5f);
    probe.setString("s", "hello world");
    EXPECT_EQ(probe.getInt("i"), -3);
    EXPECT_TRUE(probe.getBool("b"));
    EXPECT_FLOAT_EQ(probe.getFloat("f"), 37.5f);
    EXPECT_EQ(probe.getString("s"), "hello world");

    // Keys and values are the encrypted tag and text form.
    EXPECT_EQ(store().getString(DataEncryption::Encrypt("i")), "2rEe92gg9wfJ4qkY8yenXA==");
    // Fixed expected texts catch a change of key or cipher that would still pass the round trip
    // above but would leave existing saves unreadable.
    EXPECT_EQ(store().getString(DataEncryption::Encrypt("f")), "ryxkZEglOEg6640pUj8byw==");
    EXPECT_EQ(store().getString(DataEncryption::Encrypt("b")), "8hZ9b2v4jah/NSDNiQ3aow==");
    EXPECT_EQ(store().textEntries().size(), 4u);
    EXPECT_FALSE(std::filesystem::exists(file)) << "setters do not flush";
}

// What each getter makes of a stored value that the game did not write.
TEST_F(ProfileTest, DamagedEntriesReadAsTheFailureValues) {
    // One stored text is read through all four getters, since the same text may be good for one
    // type and useless for another.
    struct Case {
        const char* name;
        std::string stored;
        int asInt;
        bool asBool;
        float asFloat;
        std::optional<std::string> asString; // unset: not checked
    };
    // Booleans are read as integers, so "2" and "-1" are true and the word "true" is false.
    // 2147483648 is one more than an int can hold, so it reads as 0 there but is still a good
    // float; 1e40 is too large for a float as well.
    const Case cases[] = {
        {"plain text", "hello", 0, false, 0, ""},
        {"plain number", "5", 0, false, 0, ""},
        {"wrong length", "AAAA", 0, false, 0, ""},
        {"empty", "", 0, false, 0, ""},
        {"word true", DataEncryption::Encrypt("true"), 0, false, 0, "true"},
        {"two", DataEncryption::Encrypt("2"), 2, true, 2, "2"},
        {"minus one", DataEncryption::Encrypt("-1"), -1, true, -1, "-1"},
        {"float text", DataEncryption::Encrypt("37.5"), 0, false, 37.5f, "37.5"},
        {"int out of range", DataEncryption::Encrypt("2147483648"), 0, false, 2147483648.f, "2147483648"},
        {"float out of range", DataEncryption::Encrypt("1e40"), 0, false, 0, "1e40"},
        {"comma decimal", DataEncryption::Encrypt("37,5"), 0, false, 0, "37,5"},
        {"not a number", DataEncryption::Encrypt("nan"), 0, false, 0, "nan"},
        {"trailing NULs", DataEncryption::Encrypt(std::string("7\0\0", 3)), 7, true, 7, "7"},
        {"spaces", DataEncryption::Encrypt(" 8 "), 8, true, 8, " 8 "},
        {"encrypted elsewhere", "3q2+7wAAAAAAAAAAAAAAAA==", 0, false, 0, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The same tag is overwritten in each round, so no case sees the entry of the one before.
        storeRaw("v", c.stored);
        EXPECT_EQ(probe.getInt("v"), c.asInt);
        EXPECT_EQ(probe.getBool("v"), c.asBool);
        EXPECT_FLOAT_EQ(probe.getFloat("v"), c.asFloat);
        if (c.asString) {
            EXPECT_EQ(probe.getString("v"), *c.asString);
        }
    }
}

// A damaged entry must not stop the game from loading: the getter logs one line that names the
// plain tag, and returns 0.
TEST_F(ProfileTest, AnUnreadableEntryIsLoggedAndNeverThrows) {
    storeRaw("cash", "not base64!");
    LogCapture log;
    EXPECT_NO_THROW(EXPECT_EQ(probe.getInt("cash"), 0));
    EXPECT_EQ(log.count("\"cash\" is unreadable"), 1);
}

TEST_F(ProfileTest, NeverWrittenTagsReadAsZeroFalseAndEmpty) {
    EXPECT_EQ(probe.getInt("never"), 0);
    EXPECT_FALSE(probe.getBool("never"));
    EXPECT_EQ(probe.getFloat("never"), 0.0f);
    EXPECT_EQ(probe.getString("never"), "");
}

// Floats are written with up to 7 significant digits and no trailing zeros, so 1/3 becomes
// "0.3333333" and 100 becomes "100".
TEST_F(ProfileTest, FloatTextForm) {
    const std::pair<float, const char*> cases[] = {
        {100.0f, "100"},         {37.5f, "37.5"},         {0.0f, "0"},
        {0.1f, "0.1"},           {-3.25f, "-3.25"},       {1.0f / 3.0f, "0.3333333"},
        {1234567.0f, "1234567"}, {99.99999f, "99.99999"},
    };
    for (const auto& [value, text] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(Profile::formatFloat(value), text);
        // The parser returns an optional, so it is checked before it is dereferenced in the next
        // statement.
        ASSERT_TRUE(Profile::parseFloat(text));
        EXPECT_FLOAT_EQ(*Profile::parseFloat(text), value);
    }
    // 12345678 has 8 digits; rounded to 7 it comes back as 12345680, so large values lose their
    // last digits.
    EXPECT_EQ(*Profile::parseFloat(Profile::formatFloat(12345678.0f)), 12345680.0f)
        << "7 digits, then an exponent";
}

// A user locale that writes "37,5" must not change the stored form.
TEST_F(ProfileTest, FloatsUseAPointWhateverTheLocale) {
    // With this facet a stream that follows the global locale would write 37.5 as "37,5" and 10000
    // as "10.000".
    struct CommaDecimal : std::numpunct<char> {
        char do_decimal_point() const override { return ','; }
        char do_thousands_sep() const override { return '.'; }
        std::string do_grouping() const override { return "\3"; }
    };
    // The new locale owns the facet and deletes it, so there is no delete here. The previous
    // global locale is kept because it is shared by the whole process and has to be put back for
    // later tests.
    const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new CommaDecimal));
    probe.setFloat("f", 37.5f);
    probe.setInt("i", 10000);
    std::locale::global(previous);

    EXPECT_EQ(DataEncryption::Decrypt(store().getString(DataEncryption::Encrypt("f"))), "37.5");
    EXPECT_EQ(DataEncryption::Decrypt(store().getString(DataEncryption::Encrypt("i"))), "10000");
    // Reading is tested under the comma locale too: a parser that followed it would not take the
    // point in "37.5" as the decimal sign.
    std::locale::global(std::locale(std::locale::classic(), new CommaDecimal));
    EXPECT_FLOAT_EQ(probe.getFloat("f"), 37.5f);
    std::locale::global(previous);
}

// The marker is 1 for a first run and 0 afterwards, and each save reaches the file without a
// separate flush.
TEST_F(ProfileTest, FirstRunMarkerIsPlainAndFlushed) {
    EXPECT_TRUE(Profile::isFirstTime());
    Profile::saveFirstTime(false);
    EXPECT_FALSE(Profile::isFirstTime());
    EXPECT_EQ(fileDocument()["int"]["isFirstTime"], 0) << "saved and flushed, unencrypted";
    Profile::saveFirstTime(true);
    EXPECT_TRUE(Profile::isFirstTime());
    EXPECT_EQ(fileDocument()["int"]["isFirstTime"], 1);

    // A stray value such as 7 counts as not the first run, which keeps init from writing defaults
    // over an existing profile.
    store().setInt(Profile::FIRST_TIME_TAG, 7);
    EXPECT_FALSE(Profile::isFirstTime()) << "only 1 or no entry means first run";
    store().deleteAll();
    EXPECT_TRUE(Profile::isFirstTime());
}

// The switch covers tags and values together, so entries can be looked up by their plain names
// while it is off.
TEST_F(ProfileTest, WithEncryptionOffTagsAndTextFormsArePlain) {
    DataEncryption::isNeedEncryption = false;
    probe.setFloat("sound", 100.0f);
    probe.setBool("vibrate", true);
    EXPECT_EQ(store().getString("sound"), "100");
    EXPECT_EQ(store().getString("vibrate"), "1");
    EXPECT_FLOAT_EQ(probe.getFloat("sound"), 100.0f);
}

} // namespace
} // namespace nc
