#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace korvane::devserver {

using Json = nlohmann::ordered_json;

// The update policy set by the command line, and the installer it points at.
class UpdatePolicy {
public:
    // Reads the installer once to know its digest; throws when it cannot be read.
    UpdatePolicy(bool requireUpdate, std::string latestVersion, std::optional<std::filesystem::path> installer);

    // The policy for one caller. An update is required only from versions older than the latest one,
    // so a client that has just installed it is let through. origin is "http://host:port" as the
    // caller reached this server, for the installer's address.
    Json policyFor(const std::string& platform, const std::string& currentVersion, const std::string& origin) const;

    const std::optional<std::filesystem::path>& installer() const { return _installer; }
    const std::string& installerName() const { return _installerName; }
    std::string downloadPath() const; // "/downloads/<file name>", percent-encoded
    Json describe() const; // the settings themselves

    // Dotted versions compared part by part, numbers as numbers: <0, 0 or >0.
    static int compareVersions(const std::string& left, const std::string& right);

private:
    bool _requireUpdate;
    std::string _latestVersion;
    std::optional<std::filesystem::path> _installer;
    std::string _installerName;
    std::string _installerSha256;
    std::uintmax_t _installerSize = 0;
};

} // namespace korvane::devserver
