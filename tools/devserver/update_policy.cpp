#include "update_policy.h"

#include "crypto.h"

#include <cctype>
#include <vector>

namespace korvane::devserver {

namespace {

std::vector<std::string> splitVersion(const std::string& version)
{
    std::vector<std::string> parts;
    std::string current;
    for (char c : version) {
        if (c == '.') {
            parts.push_back(current);
            current.clear();
        } else {
            current.push_back(c);
        }
    }
    parts.push_back(current);
    return parts;
}

int comparePart(const std::string& left, const std::string& right)
{
    auto digits = [](const std::string& part) {
        std::size_t n = 0;
        while (n < part.size() && std::isdigit(static_cast<unsigned char>(part[n])))
            ++n;
        return n;
    };
    const std::size_t leftDigits = digits(left);
    const std::size_t rightDigits = digits(right);
    // Numbers by value: strip leading zeros, then the longer number is the larger.
    std::string a = left.substr(0, leftDigits);
    std::string b = right.substr(0, rightDigits);
    a.erase(0, std::min(a.find_first_not_of('0'), a.size()));
    b.erase(0, std::min(b.find_first_not_of('0'), b.size()));
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    if (const int byDigits = a.compare(b); byDigits != 0)
        return byDigits < 0 ? -1 : 1;
    const int rest = left.substr(leftDigits).compare(right.substr(rightDigits));
    return rest < 0 ? -1 : (rest > 0 ? 1 : 0);
}

std::string percentEncoded(const std::string& text)
{
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string result;
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            result.push_back(static_cast<char>(c));
        } else {
            result.push_back('%');
            result.push_back(hex[c >> 4]);
            result.push_back(hex[c & 0x0f]);
        }
    }
    return result;
}

} // namespace

UpdatePolicy::UpdatePolicy(
    bool requireUpdate, std::string latestVersion, std::optional<std::filesystem::path> installer)
    : _requireUpdate(requireUpdate)
    , _latestVersion(std::move(latestVersion))
    , _installer(std::move(installer))
{
    if (_installer) {
        _installerName = _installer->filename().string();
        _installerSha256 = sha256FileHex(*_installer);
        _installerSize = std::filesystem::file_size(*_installer);
    }
}

int UpdatePolicy::compareVersions(const std::string& left, const std::string& right)
{
    const std::vector<std::string> a = splitVersion(left);
    const std::vector<std::string> b = splitVersion(right);
    for (std::size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
        const int result = comparePart(i < a.size() ? a[i] : "0", i < b.size() ? b[i] : "0");
        if (result != 0)
            return result;
    }
    return 0;
}

std::string UpdatePolicy::downloadPath() const
{
    return "/downloads/" + percentEncoded(_installerName);
}

Json UpdatePolicy::policyFor(
    const std::string& platform, const std::string& currentVersion, const std::string& origin) const
{
    const bool older = currentVersion.empty() || compareVersions(currentVersion, _latestVersion) < 0;
    const bool required = _requireUpdate && older;
    Json policy = Json::object();
    policy["platform"] = platform.empty() ? "windows" : platform;
    policy["requireUpdate"] = required;
    policy["latestVersion"] = _latestVersion;
    if (_requireUpdate)
        policy["minVersion"] = _latestVersion;
    if (_installer) {
        policy["downloadUrl"] = origin + downloadPath();
        policy["installerSha256"] = _installerSha256;
    }
    if (required)
        policy["message"] = "Une mise à jour obligatoire est disponible : version " + _latestVersion + ".";
    else if (older)
        policy["message"] = "La version " + _latestVersion + " est disponible.";
    else
        policy["message"] = "Votre application est à jour.";
    return policy;
}

Json UpdatePolicy::describe() const
{
    Json settings = Json::object();
    settings["requireUpdate"] = _requireUpdate;
    settings["latestVersion"] = _latestVersion;
    if (_installer) {
        settings["installer"] = Json { { "file", _installer->string() }, { "downloadPath", downloadPath() },
            { "sha256", _installerSha256 }, { "size", _installerSize } };
    }
    return settings;
}

} // namespace korvane::devserver
