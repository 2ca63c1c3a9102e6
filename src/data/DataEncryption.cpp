/*
 * Turns text into Base64 of AES-CBC cipher blocks and back, for use as store keys and values.
 * Encrypt passes the text through toAscii, zero filling, runCipher and toBase64; Decrypt goes the
 * other way and throws DecryptionError on bad Base64 or a partial block. Both directions share one
 * key and IV, built on first use and kept for the rest of the process. With isNeedEncryption false
 * neither direction touches the key.
 */
#include "data/DataEncryption.h"

#include "data/StoreCipher.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#ifndef NC_STORE_PASSPHRASE
#error "NC_STORE_PASSPHRASE must be set by the build"
#endif
#ifndef NC_STORE_SALT
#error "NC_STORE_SALT must be set by the build"
#endif
#ifndef NC_STORE_IV
#error "NC_STORE_IV must be set by the build"
#endif

namespace nc {

namespace {

constexpr char PASSWORD_HASH[] = NC_STORE_PASSPHRASE;
constexpr char SALT_KEY[] = NC_STORE_SALT;
constexpr char IV_KEY[] = NC_STORE_IV;
constexpr int KEY_ITERATIONS = 1000;
constexpr std::size_t BLOCK = 16;

// sizeof counts the literal's closing NUL, so one is taken off to get the number of characters. A
// value of the wrong length stops the build.
static_assert(sizeof(SALT_KEY) - 1 >= 8, "NC_STORE_SALT needs at least 8 characters");
// The IV characters are copied byte for byte into one AES block, so there must be exactly one
// block of them.
static_assert(sizeof(IV_KEY) - 1 == BLOCK, "NC_STORE_IV must be exactly 16 characters");

using Bytes = std::vector<unsigned char>;

struct KeyMaterial {
    std::array<unsigned char, 32> keyBytes{};
    std::array<unsigned char, BLOCK> ivKeyBytes{};

    // Derives the 32 bytes that AES-256 takes as its key. The lengths leave out the closing NULs,
    // which would otherwise be hashed in and give another key. Changing the pass phrase, salt or
    // iteration count makes existing saves unreadable.
    KeyMaterial() {
        StoreCipher::deriveKey({PASSWORD_HASH, sizeof(PASSWORD_HASH) - 1}, {SALT_KEY, sizeof(SALT_KEY) - 1},
                               KEY_ITERATIONS, keyBytes.data(), keyBytes.size());
        for (std::size_t i = 0; i < BLOCK; ++i)
            ivKeyBytes[i] = static_cast<unsigned char>(IV_KEY[i]);
    }
    ~KeyMaterial() { StoreCipher::wipe(keyBytes.data(), keyBytes.size()); }
};

// The local static runs the slow derivation once, at the first call; later calls reuse the result.
const KeyMaterial& keys() {
    static const KeyMaterial material;
    return material;
}

Bytes runCipher(const Bytes& input, bool encrypt) {
    const KeyMaterial& k = keys();
    return StoreCipher::cbc(input, k.keyBytes.data(), k.ivKeyBytes.data(), encrypt);
}

// UTF-8 text to ASCII bytes: each character outside 0..127 (and each byte
// that is not part of a well-formed character) becomes '?'.
Bytes toAscii(const std::string& text) {
    // The spare block leaves room for the zero filling that Encrypt adds.
    Bytes out;
    out.reserve(text.size() + BLOCK);
    for (std::size_t i = 0; i < text.size();) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            out.push_back(c);
            ++i;
            continue;
        }
        // Number of continuation bytes the lead byte calls for. Stray continuation bytes, 0xC0,
        // 0xC1 and anything above 0xF4 cannot start a character, so they count as one bad byte.
        std::size_t extra = (c >= 0xC2 && c <= 0xDF)   ? 1
                            : (c >= 0xE0 && c <= 0xEF) ? 2
                            : (c >= 0xF0 && c <= 0xF4) ? 3
                                                       : 0;
        std::size_t n = 1;
        // Stops at the first byte that is not a continuation, so a cut-off character does not
        // swallow the text after it: E4 B8 41 becomes "?A".
        while (n <= extra && i + n < text.size() && (static_cast<unsigned char>(text[i + n]) & 0xC0) == 0x80)
            ++n;
        out.push_back('?');
        i += n;
    }
    return out;
}

constexpr char BASE64_ALPHABET[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string toBase64(const Bytes& bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        // Packs up to three bytes into 24 bits and cuts them into four 6-bit indexes. Absent bytes
        // count as zero and show as "=": the single byte 0x41 gives 16, 16 and two pads, "QQ==".
        std::uint32_t v = static_cast<std::uint32_t>(bytes[i]) << 16;
        if (i + 1 < bytes.size()) v |= static_cast<std::uint32_t>(bytes[i + 1]) << 8;
        if (i + 2 < bytes.size()) v |= bytes[i + 2];
        out.push_back(BASE64_ALPHABET[(v >> 18) & 63]);
        out.push_back(BASE64_ALPHABET[(v >> 12) & 63]);
        out.push_back(i + 1 < bytes.size() ? BASE64_ALPHABET[(v >> 6) & 63] : '=');
        out.push_back(i + 2 < bytes.size() ? BASE64_ALPHABET[v & 63] : '=');
    }
    return out;
}

int base64Value(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

// Strict standard Base64: whole quads, "=" only as the last one or two characters.
Bytes fromBase64(const std::string& text) {
    if (text.size() % 4 != 0) throw DecryptionError("not valid Base64 (length is not a multiple of 4)");
    Bytes out;
    out.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        int pad = 0;
        std::uint32_t v = 0;
        for (std::size_t j = 0; j < 4; ++j) {
            char c = text[i + j];
            int d = base64Value(c);
            // "=" has no Base64 value, so anywhere but here it falls through to the throw. In
            // third place it needs another "=" after it, which makes "QQ=A" invalid.
            if (c == '=' && last && j >= 2 && (j == 3 || text[i + 3] == '=')) {
                ++pad;
                d = 0;
            } else if (d < 0 || pad > 0) {
                throw DecryptionError("not valid Base64 (unexpected character)");
            }
            v = (v << 6) | static_cast<std::uint32_t>(d);
        }
        out.push_back(static_cast<unsigned char>(v >> 16));
        // Each pad stands for one byte that was never there: "QQ==" yields only 0x41.
        if (pad < 2) out.push_back(static_cast<unsigned char>(v >> 8));
        if (pad < 1) out.push_back(static_cast<unsigned char>(v));
    }
    return out;
}

} // namespace

std::string DataEncryption::Encrypt(const std::string& plainText) {
    if (!isNeedEncryption) return plainText;
    Bytes bytes = toAscii(plainText);
    // Zero padding: a whole number of blocks (including none) gets no extra block.
    bytes.resize((bytes.size() + BLOCK - 1) / BLOCK * BLOCK, 0);
    // A 20-character text is filled to 32 bytes here and comes out as 44 Base64 characters.
    return toBase64(runCipher(bytes, true));
}

std::string DataEncryption::Decrypt(const std::string& encryptedText) {
    if (!isNeedEncryption) return encryptedText;
    Bytes cipher = fromBase64(encryptedText);
    if (cipher.size() % BLOCK != 0)
        throw DecryptionError("cipher length " + std::to_string(cipher.size()) + " is not a multiple of 16");
    Bytes plain = runCipher(cipher, false);
    std::string text;
    text.reserve(plain.size());
    // Encrypt never feeds in a byte above 127, so one found here did not come from it; it becomes
    // "?" and does not raise an error.
    for (unsigned char c : plain)
        text.push_back(c > 0x7F ? '?' : static_cast<char>(c));
    while (!text.empty() && text.back() == '\0')
        text.pop_back();
    return text;
}

} // namespace nc
