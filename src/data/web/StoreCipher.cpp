/*
 * Does the same work through mbedtls, which reports errors by return code. Key derivation and the
 * cipher each carry one code through their steps, free the library context and only then throw.
 */
#include "data/StoreCipher.h"

#include <mbedtls/aes.h>
#include <mbedtls/md.h>
#include <mbedtls/pkcs5.h>
#include <mbedtls/platform_util.h>

#include <array>
#include <stdexcept>

namespace nc::StoreCipher {

void deriveKey(std::string_view passphrase, std::string_view salt, int iterations, unsigned char* out,
               std::size_t outSize) {
    mbedtls_md_context_t md;
    mbedtls_md_init(&md);
    const mbedtls_md_info_t* sha1 = mbedtls_md_info_from_type(MBEDTLS_MD_SHA1);
    // The 1 asks for the HMAC buffers that PBKDF2 needs; -1 sends a missing SHA-1 down the common
    // failure path.
    int rc = sha1 ? mbedtls_md_setup(&md, sha1, 1) : -1;
    if (rc == 0)
        rc = mbedtls_pkcs5_pbkdf2_hmac(&md, reinterpret_cast<const unsigned char*>(passphrase.data()),
                                       passphrase.size(), reinterpret_cast<const unsigned char*>(salt.data()),
                                       salt.size(), static_cast<unsigned>(iterations),
                                       static_cast<std::uint32_t>(outSize), out);
    mbedtls_md_free(&md);
    if (rc != 0) throw std::runtime_error("store key derivation failed");
}

std::vector<unsigned char> cbc(const std::vector<unsigned char>& input, const unsigned char key[32],
                               const unsigned char iv[16], bool encrypt) {
    // Rejects partial blocks before there is a context to free; an empty input passes and yields
    // an empty output.
    if (input.size() % 16 != 0) throw std::runtime_error("cipher failed");
    mbedtls_aes_context aes;
    mbedtls_aes_init(&aes);
    // AES decryption needs its own key schedule, although CBC uses the same key both ways.
    int rc = encrypt ? mbedtls_aes_setkey_enc(&aes, key, 256) : mbedtls_aes_setkey_dec(&aes, key, 256);
    std::vector<unsigned char> output(input.size());
    // The library updates the chaining block in place, so it works on a copy and the caller's iv
    // stays unchanged.
    std::array<unsigned char, 16> chain{};
    std::copy(iv, iv + 16, chain.begin());
    if (rc == 0 && !input.empty())
        rc = mbedtls_aes_crypt_cbc(&aes, encrypt ? MBEDTLS_AES_ENCRYPT : MBEDTLS_AES_DECRYPT, input.size(),
                                   chain.data(), input.data(), output.data());
    mbedtls_aes_free(&aes);
    if (rc != 0) throw std::runtime_error("cipher failed");
    return output;
}

void wipe(void* data, std::size_t size) {
    mbedtls_platform_zeroize(data, size);
}

} // namespace nc::StoreCipher
