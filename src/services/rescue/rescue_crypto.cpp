/*
 * Wraps the OpenSSL calls that turn raw X25519 keys into key objects and derive the content key of
 * a rescue copy. The derivation runs in two stages: the key agreement yields a shared secret, and
 * HKDF turns it into the AES key. Key and derivation failures come back as an empty result.
 */
#include "services/rescue/rescue_crypto.h"

#include "services/rescue/rescue_format.h"

#include <openssl/kdf.h>

namespace korvane::rescue::detail {

namespace {

const unsigned char* bytes(std::string_view data)
{
    return reinterpret_cast<const unsigned char*>(data.data());
}

} // namespace

Pkey publicKeyFromRaw(std::string_view raw)
{
    // A key of another length gives a null Pkey, which the caller must check before use.
    if (raw.size() != kPublicKeyBytes)
        return nullptr;
    return Pkey(EVP_PKEY_new_raw_public_key(EVP_PKEY_X25519, nullptr, bytes(raw), raw.size()));
}

std::optional<std::string> rawPublicKey(EVP_PKEY* key)
{
    std::string raw(kPublicKeyBytes, '\0');
    // OpenSSL reads this as the buffer's capacity and overwrites it with the length written, hence
    // the second check.
    std::size_t size = raw.size();
    if (EVP_PKEY_get_raw_public_key(key, reinterpret_cast<unsigned char*>(raw.data()), &size) != 1
        || size != kPublicKeyBytes)
        return std::nullopt;
    return raw;
}

std::string sha256(std::string_view data)
{
    std::string digest(32, '\0');
    unsigned int size = 0;
    EVP_Digest(data.data(), data.size(), reinterpret_cast<unsigned char*>(digest.data()), &size, EVP_sha256(), nullptr);
    digest.resize(size);
    return digest;
}

std::optional<std::string> contentKey(
    EVP_PKEY* own, EVP_PKEY* peer, std::string_view ephemeralPublic, std::string_view schoolPublic)
{
    const PkeyCtx agreement(EVP_PKEY_CTX_new(own, nullptr));
    std::string secret(32, '\0');
    std::size_t secretSize = secret.size();
    // OpenSSL refuses an all-zero secret, which a peer key of small order would give.
    if (!agreement || EVP_PKEY_derive_init(agreement.get()) != 1 || EVP_PKEY_derive_set_peer(agreement.get(), peer) != 1
        || EVP_PKEY_derive(agreement.get(), reinterpret_cast<unsigned char*>(secret.data()), &secretSize) != 1
        || secretSize != secret.size())
        return std::nullopt;

    // The order is part of the format. Both sides must pass the ephemeral key first and the
    // school's second, whichever of the two is their `own`; swapped, they would derive different
    // keys.
    const std::string salt = std::string(ephemeralPublic) + std::string(schoolPublic);
    const PkeyCtx kdf(EVP_PKEY_CTX_new_id(EVP_PKEY_HKDF, nullptr));
    std::string key(32, '\0');
    std::size_t keySize = key.size();
    // The parameters can be set only after derive_init, and the chain stops at the first call that
    // fails.
    if (!kdf || EVP_PKEY_derive_init(kdf.get()) != 1 || EVP_PKEY_CTX_set_hkdf_md(kdf.get(), EVP_sha256()) != 1
        || EVP_PKEY_CTX_set1_hkdf_salt(kdf.get(), bytes(salt), static_cast<int>(salt.size())) != 1
        || EVP_PKEY_CTX_set1_hkdf_key(kdf.get(), bytes(secret), static_cast<int>(secret.size())) != 1
        || EVP_PKEY_CTX_add1_hkdf_info(kdf.get(), bytes(kKdfInfo), static_cast<int>(kKdfInfo.size())) != 1
        || EVP_PKEY_derive(kdf.get(), reinterpret_cast<unsigned char*>(key.data()), &keySize) != 1
        || keySize != key.size())
        return std::nullopt;
    return key;
}

} // namespace korvane::rescue::detail
