#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

struct evp_pkey_st;

// The school's side of a sealed rescue copy (services/rescue/rescue_format.h): its key pair and
// the opening. Never linked into the client, which holds no private key.
namespace korvane::rescue {

struct Opened {
    std::optional<std::string> content; // the JSON text, when the copy opened
    std::string refusal; // why it did not, in French for the importer's console
};

class SchoolKey;
Opened open(std::string_view file, const SchoolKey& key);

class SchoolKey {
public:
    // A new X25519 key pair.
    static SchoolKey generate();
    // A PEM private key ("-----BEGIN PRIVATE KEY-----", as `openssl genpkey -algorithm X25519`
    // writes it); nothing when the text holds no X25519 private key.
    static std::optional<SchoolKey> fromPem(std::string_view pem);

    std::string privatePem() const;
    std::string publicKey() const; // 32 raw bytes
    // The public key as one base64 line (DER SubjectPublicKeyInfo): the form of the client's
    // KORVANE_RESCUE_PUBLIC_KEY and of the administrators' rescue_public_key.
    std::string publicKeyLine() const;

private:
    friend Opened open(std::string_view file, const SchoolKey& key);
    struct Free {
        void operator()(evp_pkey_st* key) const;
    };
    explicit SchoolKey(evp_pkey_st* key);
    std::shared_ptr<evp_pkey_st> _key;
};

Opened open(std::string_view file, const SchoolKey& key);

} // namespace korvane::rescue
