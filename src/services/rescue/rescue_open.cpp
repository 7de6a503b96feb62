#include "services/rescue/rescue_open.h"

#include "services/rescue/rescue_crypto.h"
#include "services/rescue/rescue_format.h"
#include "services/rescue/rescue_seal.h"

#include <openssl/bio.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <stdexcept>

namespace korvane::rescue {

using namespace detail;

namespace {

Opened refused(std::string refusal)
{
    return Opened { std::nullopt, std::move(refusal) };
}

} // namespace

void SchoolKey::Free::operator()(evp_pkey_st* key) const
{
    EVP_PKEY_free(key);
}

SchoolKey::SchoolKey(evp_pkey_st* key)
    : _key(key, Free {})
{
}

SchoolKey SchoolKey::generate()
{
    const PkeyCtx generator(EVP_PKEY_CTX_new_id(EVP_PKEY_X25519, nullptr));
    EVP_PKEY* made = nullptr;
    if (!generator || EVP_PKEY_keygen_init(generator.get()) != 1 || EVP_PKEY_keygen(generator.get(), &made) != 1)
        throw std::runtime_error("cannot make an X25519 key pair");
    return SchoolKey(made);
}

std::optional<SchoolKey> SchoolKey::fromPem(std::string_view pem)
{
    const std::unique_ptr<BIO, decltype(&BIO_free)> input(
        BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())), &BIO_free);
    if (!input)
        return std::nullopt;
    EVP_PKEY* key = PEM_read_bio_PrivateKey(input.get(), nullptr, nullptr, nullptr);
    if (!key)
        return std::nullopt;
    if (EVP_PKEY_get_id(key) != EVP_PKEY_X25519) {
        EVP_PKEY_free(key);
        return std::nullopt;
    }
    return SchoolKey(key);
}

std::string SchoolKey::privatePem() const
{
    const std::unique_ptr<BIO, decltype(&BIO_free)> output(BIO_new(BIO_s_mem()), &BIO_free);
    if (!output || PEM_write_bio_PrivateKey(output.get(), _key.get(), nullptr, nullptr, 0, nullptr, nullptr) != 1)
        throw std::runtime_error("cannot write the private key");
    char* data = nullptr;
    const long size = BIO_get_mem_data(output.get(), &data);
    return std::string(data, static_cast<std::size_t>(size));
}

std::string SchoolKey::publicKey() const
{
    return rawPublicKey(_key.get()).value_or(std::string());
}

std::string SchoolKey::publicKeyLine() const
{
    unsigned char* der = nullptr;
    const int size = i2d_PUBKEY(_key.get(), &der);
    if (size <= 0)
        throw std::runtime_error("cannot write the public key");
    std::string line(static_cast<std::size_t>(4 * ((size + 2) / 3)) + 1, '\0');
    const int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(line.data()), der, size);
    OPENSSL_free(der);
    line.resize(static_cast<std::size_t>(written));
    return line;
}

Opened open(std::string_view file, const SchoolKey& key)
{
    if (file.size() < kMagic.size() || file.substr(0, kMagic.size() - 1) != kMagic.substr(0, kMagic.size() - 1))
        return refused("ce fichier n'est pas une copie de secours Korvane");
    if (file.substr(0, kMagic.size()) != kMagic)
        return refused("copie de secours d'une version inconnue de son format");
    if (file.size() < kHeaderBytes + kTagBytes)
        return refused("copie de secours tronquée");
    if (file.size() > kHeaderBytes + kMaxContentBytes + kTagBytes)
        return refused("copie de secours trop volumineuse");
    const std::string schoolPublic = key.publicKey();
    if (file.substr(kKeyIdOffset, kKeyIdBytes) != keyIdOf(schoolPublic))
        return refused("copie scellée pour une autre clé que celle de ce serveur");

    const Pkey ephemeral = publicKeyFromRaw(file.substr(kEphemeralKeyOffset, kPublicKeyBytes));
    if (!ephemeral)
        return refused("copie de secours altérée ou endommagée");
    const std::optional<std::string> contentKeyBytes
        = contentKey(key._key.get(), ephemeral.get(), file.substr(kEphemeralKeyOffset, kPublicKeyBytes), schoolPublic);
    if (!contentKeyBytes)
        return refused("copie de secours altérée ou endommagée");

    const std::size_t cipherSize = file.size() - kHeaderBytes - kTagBytes;
    const auto* data = reinterpret_cast<const unsigned char*>(file.data());
    const CipherCtx cipher(EVP_CIPHER_CTX_new());
    std::string content(cipherSize, '\0');
    auto* out = reinterpret_cast<unsigned char*>(content.data());
    int written = 0;
    int finished = 0;
    std::string tag(file.substr(file.size() - kTagBytes));
    const bool opened = cipher
        && EVP_DecryptInit_ex(cipher.get(), EVP_aes_256_gcm(), nullptr,
               reinterpret_cast<const unsigned char*>(contentKeyBytes->data()), data + kNonceOffset)
            == 1
        && EVP_DecryptUpdate(cipher.get(), nullptr, &written, data, static_cast<int>(kHeaderBytes)) == 1
        && EVP_DecryptUpdate(cipher.get(), out, &written, data + kHeaderBytes, static_cast<int>(cipherSize)) == 1
        && EVP_CIPHER_CTX_ctrl(cipher.get(), EVP_CTRL_GCM_SET_TAG, static_cast<int>(kTagBytes), tag.data()) == 1
        && EVP_DecryptFinal_ex(cipher.get(), out + written, &finished) == 1;
    if (!opened)
        return refused("copie de secours altérée ou endommagée");
    return Opened { std::move(content), {} };
}

} // namespace korvane::rescue
