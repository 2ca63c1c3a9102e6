/*
 * Pins down the exact text that DataEncryption produces and accepts, so that stored values stay
 * readable. Fixed plaintext and ciphertext pairs are checked in both directions, followed by the
 * rules around them: zero padding to 16-byte blocks, a fresh chain for each call, replacement of
 * non-ASCII characters, and rejection of malformed input. The last test flips a static switch
 * shared by the whole process and has to set it back.
 */
#include "data/DataEncryption.h"

#include <gtest/gtest.h>

namespace nc {
namespace {

// Ciphertexts made once with the openssl command line from the default build
// settings: key = PBKDF2-HMAC-SHA1("Tumbleqo", "Morvina7", 1000, 32 bytes)
//   = 63920a56cf6640570cd59a8754175791a55fefb0d9de8182e02fa7c1add9f1ba,
// iv = "QuernHollow90876"; the text zero-padded to whole blocks and run through
// `openssl enc -aes-256-cbc -K <key> -iv <iv> -nopad | openssl base64 -A`.
struct KnownAnswer {
    const char* plain;
    const char* cipher;
};

// The 16- and 17-character entries share their first 21 Base64 characters, because their first
// block is the same and the chain starts from the same point. Empty text maps to empty text, with
// no block at all.
const KnownAnswer KNOWN_ANSWERS[] = {
    {"isFirstTime", "CY7DeiWnPmb6cGqRvKs+Ww=="},
    {"sound", "gDGRw78NN0CG1MpZbH0bMA=="},
    {"cash", "0hyk2wFiX6HFw49zxUeuag=="},
    {"selectedCar", "gHivY0rLKxAF567cSqFnHQ=="},
    {"isBought_3", "NddBsbpkKxLB4CKh4qWAxQ=="},
    {"LastReward_12", "WHqnBy3+4+K8MQK8soa4Xw=="},
    {"REACH_MAX_SPEED", "xuIXZBsp26yL1CyuG6wbCQ=="},
    {"WIN_CAREER_WITHOUT_NITRO", "sIEg2w+SkGgWU2O3zatr+U4KJcVMQc7o7BTNBvUifUE="},
    {"0", "aeTzHGFkDyi4+ev4XfQeHQ=="},
    {"1", "8hZ9b2v4jah/NSDNiQ3aow=="},
    {"100", "TZAp1Izc5hiXvR+/JkLFIg=="},
    {"37.5", "ryxkZEglOEg6640pUj8byw=="},
    {"10000", "pk4Ex3pHE007tSuD+VEWqw=="},
    {"-3", "2rEe92gg9wfJ4qkY8yenXA=="},
    {"abcdefghijklmnop", "P6mjIABKzPOAmySRZnczFw=="},
    {"abcdefghijklmnopq", "P6mjIABKzPOAmySRZnczFzmFmjkflH5JK3rzK0atE/w="},
    {"", ""},
};

TEST(DataEncryption, MatchesKnownAnswersBothWays) {
    for (const KnownAnswer& k : KNOWN_ANSWERS) {
        SCOPED_TRACE(k.plain);
        EXPECT_EQ(DataEncryption::Encrypt(k.plain), k.cipher);
        EXPECT_EQ(DataEncryption::Decrypt(k.cipher), k.plain);
    }
}

// Sixteen bytes make 24 Base64 characters and 32 bytes make 44. Seventeen characters are padded to
// 32 bytes, while exactly 16 or 32 gain no extra padding block.
TEST(DataEncryption, SixteenCharactersFillOneBlockAndSeventeenTwo) {
    EXPECT_EQ(DataEncryption::Encrypt(std::string(16, 'x')).size(), 24u);
    EXPECT_EQ(DataEncryption::Encrypt(std::string(17, 'x')).size(), 44u);
    EXPECT_EQ(DataEncryption::Encrypt(std::string(32, 'x')).size(), 44u);
}

// If the chaining state carried over between calls, the second "music" would differ from the
// first.
TEST(DataEncryption, EveryCallStartsTheChainAgain) {
    const std::string first = DataEncryption::Encrypt("music");
    EXPECT_EQ(DataEncryption::Encrypt("sound"), "gDGRw78NN0CG1MpZbH0bMA==");
    EXPECT_EQ(DataEncryption::Encrypt("music"), first);
}

TEST(DataEncryption, NonAsciiCharactersBecomeQuestionMarks) {
    // "caf?" encrypted with openssl as above.
    EXPECT_EQ(DataEncryption::Encrypt("caf\xC3\xA9"), "7Er676o1zsOtaYT2plsy8w==");
    // One question mark replaces each character, not each byte: the three-byte and the four-byte
    // sequence both shrink to a single one.
    EXPECT_EQ(DataEncryption::Decrypt(DataEncryption::Encrypt("\xE2\x82\xAC 5 \xF0\x9F\x8F\x81")), "? 5 ?");
    // The literal is split because "b" is a hex digit and would otherwise be read as part of the
    // \xFF escape. The stray byte is not valid UTF-8 and also becomes one question mark.
    EXPECT_EQ(DataEncryption::Decrypt(DataEncryption::Encrypt("a\xFF"
                                                              "b")),
              "a?b");
}

TEST(DataEncryption, DecryptDropsTrailingNulsButKeepsOtherTrailingCharacters) {
    // Trailing NULs look the same as the zero padding, so they cannot survive a round trip; spaces
    // and a NUL in the middle do. The explicit length 3 is needed because a plain literal would
    // end at its first NUL.
    EXPECT_EQ(DataEncryption::Decrypt(DataEncryption::Encrypt(std::string("7\0\0", 3))), "7");
    EXPECT_EQ(DataEncryption::Decrypt(DataEncryption::Encrypt("7  ")), "7  ");
    EXPECT_EQ(DataEncryption::Decrypt(DataEncryption::Encrypt(std::string("a\0b", 3))),
              std::string("a\0b", 3));
}

TEST(DataEncryption, DecryptRejectsWhatIsNotAStoredValue) {
    // The first six fail as Base64. The last two decode, but to 3 and 18 bytes, which are not
    // whole 16-byte blocks.
    const char* bad[] = {
        "plain text",                 // not Base64
        "100",                        // not whole quads
        "gDGRw78NN0CG1MpZbH0bMA=",    // missing padding
        "gDGRw78NN0CG1MpZbH0bMA==\n", // line break
        "gDGR=78NN0CG1MpZbH0bMA==",   // padding inside
        "gDGRw78NN0CG1MpZbH0b-A==",   // URL alphabet
        "AAAA",                       // 3 bytes
        "gDGRw78NN0CG1MpZbH0bMAAA",   // 18 bytes
    };
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        EXPECT_THROW(DataEncryption::Decrypt(text), DecryptionError);
    }
}

TEST(DataEncryption, SwitchedOffBothWaysReturnTheInput) {
    // With the switch off, Decrypt does not parse its input, so text it would otherwise reject
    // comes back unchanged. A failed EXPECT does not end the test, so the switch is still turned
    // back on for the tests that follow.
    DataEncryption::isNeedEncryption = false;
    EXPECT_EQ(DataEncryption::Encrypt("sound"), "sound");
    EXPECT_EQ(DataEncryption::Decrypt("not base64"), "not base64");
    DataEncryption::isNeedEncryption = true;
}

} // namespace
} // namespace nc
