#pragma once

#include <openssl/evp.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

// The OpenSSL steps sealing and opening share. Internal to services/rescue.
namespace korvane::rescue::detail {

struct PkeyFree {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct PkeyCtxFree {
    void operator()(EVP_PKEY_CTX* context) const { EVP_PKEY_CTX_free(context); }
};
struct CipherCtxFree {
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};
using Pkey = std::unique_ptr<EVP_PKEY, PkeyFree>;
using PkeyCtx = std::unique_ptr<EVP_PKEY_CTX, PkeyCtxFree>;
using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, CipherCtxFree>;

Pkey publicKeyFromRaw(std::string_view raw);
std::optional<std::string> rawPublicKey(EVP_PKEY* key);
std::string sha256(std::string_view data);
// X25519 between `own` and `peer`, then HKDF-SHA256 with the format's salt and info.
std::optional<std::string> contentKey(
    EVP_PKEY* own, EVP_PKEY* peer, std::string_view ephemeralPublic, std::string_view schoolPublic);

} // namespace korvane::rescue::detail
