#pragma once

#include <stdexcept>
#include <string>

namespace nc {

// Raised by DataEncryption::Decrypt on input that is not a stored value.
class DecryptionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Turns preference keys and values into Base64 AES-256-CBC texts and back.
// The key comes from PBKDF2-HMAC-SHA1 (1000 rounds) over the build's pass
// phrase and salt; the IV is fixed, so the same text always encrypts the same
// way and an encrypted tag can serve as a store key. Texts are ASCII (any other
// character becomes '?') and zero-padded to whole blocks; trailing NULs are
// dropped on the way back. Main thread only.
class DataEncryption {
public:
    // Master switch: when false both operations return their input unchanged.
    inline static bool isNeedEncryption = true;

    // The empty text gives the empty text.
    static std::string Encrypt(const std::string& plainText);
    // Throws DecryptionError when the input is not valid Base64 or its decoded
    // length is not a multiple of 16 bytes.
    static std::string Decrypt(const std::string& encryptedText);
};

} // namespace nc
