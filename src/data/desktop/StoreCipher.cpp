/*
 * Derives keys, runs AES and wipes memory through OpenSSL. The functions share no state: each call
 * to the cipher builds its own context and drops it on return, and an OpenSSL failure in
 * derivation or cipher surfaces as an exception.
 */
#include "data/StoreCipher.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <memory>
#include <stdexcept>

namespace nc::StoreCipher {

namespace {

struct CipherCtxDeleter {
    void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};

} // namespace

void deriveKey(std::string_view passphrase, std::string_view salt, int iterations, unsigned char* out,
               std::size_t outSize) {
    if (PKCS5_PBKDF2_HMAC_SHA1(passphrase.data(), static_cast<int>(passphrase.size()),
                               reinterpret_cast<const unsigned char*>(salt.data()),
                               static_cast<int>(salt.size()), iterations, static_cast<int>(outSize),
                               out) != 1)
        throw std::runtime_error("store key derivation failed");
}

std::vector<unsigned char> cbc(const std::vector<unsigned char>& input, const unsigned char key[32],
                               const unsigned char iv[16], bool encrypt) {
    // The unique_ptr frees the context on the throwing paths as well.
    std::unique_ptr<EVP_CIPHER_CTX, CipherCtxDeleter> ctx(EVP_CIPHER_CTX_new());
    // OpenSSL pads by default. With padding off the output is as long as the input, and a partial
    // last block makes EVP_CipherFinal_ex fail.
    if (!ctx || EVP_CipherInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, key, iv, encrypt ? 1 : 0) != 1 ||
        EVP_CIPHER_CTX_set_padding(ctx.get(), 0) != 1)
        throw std::runtime_error("cipher set-up failed");
    // The extra block is working room for the update call; 32 bytes in give a 48-byte buffer, cut
    // back to 32 below.
    std::vector<unsigned char> output(input.size() + 16);
    int written = 0;
    int tail = 0;
    if (EVP_CipherUpdate(ctx.get(), output.data(), &written, input.data(), static_cast<int>(input.size())) !=
            1 ||
        EVP_CipherFinal_ex(ctx.get(), output.data() + written, &tail) != 1)
        throw std::runtime_error("cipher failed");
    output.resize(static_cast<std::size_t>(written + tail));
    return output;
}

void wipe(void* data, std::size_t size) {
    OPENSSL_cleanse(data, size);
}

} // namespace nc::StoreCipher
