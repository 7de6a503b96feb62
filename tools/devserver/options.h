#pragma once

#include "crypto.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace korvane::devserver {

struct Options {
    int port = 8787; // 0 picks a free port, printed at start
    std::filesystem::path dataDir = "devserver-data";
    std::string demoEmail = "eleve@korvane.test";
    std::string demoPassword = "korvane-demo";
    bool requireUpdate = false;
    std::string latestVersion; // the client version of this build unless given
    std::optional<std::filesystem::path> installer;
    // HTTPS instead of plain HTTP, with this PEM certificate and key; both or neither.
    std::optional<std::filesystem::path> tlsCertificate;
    std::optional<std::filesystem::path> tlsKey;
    std::int64_t passwordIterations = defaultPasswordIterations; // PBKDF2 work factor of new password hashes
    // The school's X25519 private key (PEM) that opens rescue copies; without it, the one kept in
    // the data folder, made at the first start.
    std::optional<std::filesystem::path> rescueKey;
    // Import this rescue copy into the data folder's database and end, instead of serving.
    std::optional<std::filesystem::path> importCopy;
    bool help = false;
};

// Throws std::invalid_argument with a message for the user on a bad command line.
Options parseOptions(const std::vector<std::string>& arguments, const std::string& defaultLatestVersion);
std::string usage(const Options& defaults);

} // namespace korvane::devserver
