/*
 * Wraps OpenSSL for random tokens, salted password hashes and SHA-256 digests, with hexadecimal
 * text as the outward form. hashPassword and verifyPassword both go through derive, so a stored
 * hash can be reproduced from its salt and iteration count. Sha256 takes its data in pieces, which
 * lets the text digest and the file digest share one path. An OpenSSL call that reports failure
 * becomes a std::runtime_error.
 */
#include "crypto.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <array>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <vector>

namespace korvane::devserver {

namespace {

constexpr std::size_t saltBytes = 16;
constexpr std::size_t hashBytes = 32;

std::string toHex(const unsigned char* data, std::size_t size)
{
    static constexpr char digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(size * 2);
    for (std::size_t i = 0; i < size; ++i) {
        // High half first: byte 0x3f gives '3', then 'f'.
        text.push_back(digits[data[i] >> 4]);
        text.push_back(digits[data[i] & 0x0f]);
    }
    return text;
}

std::vector<unsigned char> fromHex(std::string_view text)
{
    auto nibble = [](char c) -> int {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    };
    // An even length keeps text[i + 1] inside the text for each pair.
    if (text.size() % 2 != 0)
        throw std::invalid_argument("odd hexadecimal text");
    std::vector<unsigned char> bytes;
    bytes.reserve(text.size() / 2);
    for (std::size_t i = 0; i < text.size(); i += 2) {
        const int high = nibble(text[i]);
        const int low = nibble(text[i + 1]);
        if (high < 0 || low < 0)
            throw std::invalid_argument("bad hexadecimal text");
        // The characters '3' and 'f' give 3 << 4 | 15, which is 63.
        bytes.push_back(static_cast<unsigned char>(high << 4 | low));
    }
    return bytes;
}

std::array<unsigned char, hashBytes> derive(
    std::string_view password, const std::vector<unsigned char>& salt, std::int64_t iterations)
{
    std::array<unsigned char, hashBytes> out {};
    if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), salt.data(),
            static_cast<int>(salt.size()), static_cast<int>(iterations), EVP_sha256(), static_cast<int>(out.size()),
            out.data())
        != 1)
        throw std::runtime_error("PBKDF2 failed");
    return out;
}

// Lets unique_ptr free the context, also when the Sha256 constructor throws after allocating it.
struct DigestContextDeleter {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};

class Sha256 {
public:
    Sha256()
        : _context(EVP_MD_CTX_new())
    {
        if (!_context || EVP_DigestInit_ex(_context.get(), EVP_sha256(), nullptr) != 1)
            throw std::runtime_error("SHA-256 unavailable");
    }
    void update(const void* data, std::size_t size)
    {
        if (EVP_DigestUpdate(_context.get(), data, size) != 1)
            throw std::runtime_error("SHA-256 failed");
    }
    // Finalizes the context, so call it once, after the last update. The buffer has room for
    // OpenSSL's largest digest; SHA-256 sets size to 32, which gives 64 characters.
    std::string hex()
    {
        std::array<unsigned char, EVP_MAX_MD_SIZE> digest {};
        unsigned int size = 0;
        if (EVP_DigestFinal_ex(_context.get(), digest.data(), &size) != 1)
            throw std::runtime_error("SHA-256 failed");
        return toHex(digest.data(), size);
    }

private:
    std::unique_ptr<EVP_MD_CTX, DigestContextDeleter> _context;
};

} // namespace

std::string randomHex(std::size_t bytes)
{
    std::vector<unsigned char> buffer(bytes);
    if (RAND_bytes(buffer.data(), static_cast<int>(buffer.size())) != 1)
        throw std::runtime_error("no random bytes available");
    return toHex(buffer.data(), buffer.size());
}

PasswordHash hashPassword(std::string_view password, std::int64_t iterations)
{
    PasswordHash result;
    result.saltHex = randomHex(saltBytes);
    result.iterations = iterations;
    // The salt is decoded from its stored text, just as verifyPassword does, so both derive from
    // the same 16 bytes.
    const auto hash = derive(password, fromHex(result.saltHex), result.iterations);
    result.hashHex = toHex(hash.data(), hash.size());
    return result;
}

bool verifyPassword(std::string_view password, const PasswordHash& stored)
{
    // A default-constructed PasswordHash has 0 iterations and matches no password.
    if (stored.iterations <= 0)
        return false;
    // Malformed hexadecimal in the stored record throws std::invalid_argument instead of counting
    // as a wrong password.
    const std::vector<unsigned char> expected = fromHex(stored.hashHex);
    const auto actual = derive(password, fromHex(stored.saltHex), stored.iterations);
    // The sizes are compared first because CRYPTO_memcmp reads 32 bytes from both buffers.
    return expected.size() == actual.size() && CRYPTO_memcmp(expected.data(), actual.data(), actual.size()) == 0;
}

std::string sha256Hex(std::string_view data)
{
    Sha256 digest;
    digest.update(data.data(), data.size());
    return digest.hex();
}

std::string sha256FileHex(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + file.string());
    Sha256 digest;
    std::vector<char> buffer(1 << 16);
    while (in) {
        in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        // A short last read sets the fail state, yet its bytes still count: a 70000-byte file
        // arrives as 65536 and then 4464 bytes.
        if (in.gcount() > 0)
            digest.update(buffer.data(), static_cast<std::size_t>(in.gcount()));
    }
    // End of file also stops the loop, so bad() is what tells a read error from a normal end.
    if (in.bad())
        throw std::runtime_error("cannot read " + file.string());
    return digest.hex();
}

} // namespace korvane::devserver
