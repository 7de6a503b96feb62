#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace korvane::devserver {

struct PasswordHash {
    std::string saltHex;
    std::string hashHex;
    std::int64_t iterations = 0;
};

// Random bytes from OpenSSL's generator, as lower-case hexadecimal.
std::string randomHex(std::size_t bytes);

// The current recommendation for PBKDF2-HMAC-SHA256.
inline constexpr std::int64_t defaultPasswordIterations = 600000;

// PBKDF2-HMAC-SHA256 with a fresh random salt.
PasswordHash hashPassword(std::string_view password, std::int64_t iterations);
// Compares in constant time, with the salt and iteration count stored alongside.
bool verifyPassword(std::string_view password, const PasswordHash& stored);

std::string sha256Hex(std::string_view data);
// Streams the file; throws when it cannot be read.
std::string sha256FileHex(const std::filesystem::path& file);

} // namespace korvane::devserver
