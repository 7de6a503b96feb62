#include "services/rescue/rescue_seal.h"

#include "services/rescue/rescue_crypto.h"

#include <openssl/rand.h>

namespace korvane::rescue {

using namespace detail;

std::string keyIdOf(std::string_view schoolPublicKey)
{
    return sha256(schoolPublicKey).substr(0, kKeyIdBytes);
}

std::optional<std::string> seal(std::string_view content, std::string_view schoolPublicKey)
{
    if (content.size() > kMaxContentBytes)
        return std::nullopt;
    const Pkey school = publicKeyFromRaw(schoolPublicKey);
    if (!school)
        return std::nullopt;
    const PkeyCtx generator(EVP_PKEY_CTX_new_id(EVP_PKEY_X25519, nullptr));
    EVP_PKEY* made = nullptr;
    if (!generator || EVP_PKEY_keygen_init(generator.get()) != 1 || EVP_PKEY_keygen(generator.get(), &made) != 1)
        return std::nullopt;
    const Pkey ephemeral(made);
    const std::optional<std::string> ephemeralPublic = rawPublicKey(ephemeral.get());
    if (!ephemeralPublic)
        return std::nullopt;
    const std::optional<std::string> key = contentKey(ephemeral.get(), school.get(), *ephemeralPublic, schoolPublicKey);
    if (!key)
        return std::nullopt;
    std::string nonce(kNonceBytes, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(nonce.data()), static_cast<int>(nonce.size())) != 1)
        return std::nullopt;

    std::string file;
    file.reserve(kHeaderBytes + content.size() + kTagBytes);
    file.append(kMagic).append(keyIdOf(schoolPublicKey)).append(*ephemeralPublic).append(nonce);
    const auto* keyBytes = reinterpret_cast<const unsigned char*>(key->data());
    const auto* nonceBytes = reinterpret_cast<const unsigned char*>(nonce.data());
    const CipherCtx cipher(EVP_CIPHER_CTX_new());
    int written = 0;
    if (!cipher || EVP_EncryptInit_ex(cipher.get(), EVP_aes_256_gcm(), nullptr, keyBytes, nonceBytes) != 1
        || EVP_EncryptUpdate(cipher.get(), nullptr, &written, reinterpret_cast<const unsigned char*>(file.data()),
               static_cast<int>(kHeaderBytes))
            != 1)
        return std::nullopt;
    file.resize(kHeaderBytes + content.size() + kTagBytes);
    auto* out = reinterpret_cast<unsigned char*>(file.data()) + kHeaderBytes;
    if (EVP_EncryptUpdate(cipher.get(), out, &written, reinterpret_cast<const unsigned char*>(content.data()),
            static_cast<int>(content.size()))
        != 1)
        return std::nullopt;
    int finished = 0;
    if (EVP_EncryptFinal_ex(cipher.get(), out + written, &finished) != 1
        || static_cast<std::size_t>(written + finished) != content.size())
        return std::nullopt;
    if (EVP_CIPHER_CTX_ctrl(cipher.get(), EVP_CTRL_GCM_GET_TAG, static_cast<int>(kTagBytes), out + content.size()) != 1)
        return std::nullopt;
    return file;
}

} // namespace korvane::rescue
