#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace nc::StoreCipher {

// The two primitives of the stored values, from the host's crypto library
// (OpenSSL on the desktop, mbedtls in the browser); both give the same bytes.
// Each throws std::runtime_error when the library fails.

// PBKDF2-HMAC-SHA1 of a pass phrase and salt into `out`.
void deriveKey(std::string_view passphrase, std::string_view salt, int iterations, unsigned char* out,
               std::size_t outSize);
// AES-256-CBC over whole 16-byte blocks, no padding; the chain starts from `iv`.
std::vector<unsigned char> cbc(const std::vector<unsigned char>& input, const unsigned char key[32],
                               const unsigned char iv[16], bool encrypt);
// Overwrites key material in a way the compiler keeps.
void wipe(void* data, std::size_t size);

} // namespace nc::StoreCipher
