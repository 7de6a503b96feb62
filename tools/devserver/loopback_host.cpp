/*
 * Decides from the text of a Host header alone, without any name lookup, whether it means the
 * loopback. isLoopbackHost takes off the port, then compares what is left with the accepted forms;
 * text that does not parse is refused.
 */
#include "loopback_host.h"

#include <algorithm>
#include <cctype>

namespace korvane::devserver {

namespace {

// Empty text is not a number, so "localhost:" with no port after the colon is refused.
bool allDigits(std::string_view text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool isLocalhost(std::string_view name)
{
    constexpr std::string_view localhost = "localhost";
    // Compares lengths too, so "localhosts" does not match.
    return std::equal(name.begin(), name.end(), localhost.begin(), localhost.end(),
        [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
}

// Four decimal parts of 0 to 255, the first 127.
bool isIpv4Loopback(std::string_view name)
{
    int parts = 0;
    while (true) {
        const std::size_t dot = name.find('.');
        const std::string_view part = name.substr(0, dot);
        // The limit of three digits keeps the value below 1000, so it cannot overflow.
        if (!allDigits(part) || part.size() > 3)
            return false;
        int value = 0;
        for (const char digit : part)
            value = value * 10 + (digit - '0');
        if (value > 255)
            return false;
        if (parts == 0 && part != "127")
            return false;
        ++parts;
        // "127.0.1" ends here with 3 parts and is refused.
        if (dot == std::string_view::npos)
            return parts == 4;
        name.remove_prefix(dot + 1);
    }
}

} // namespace

bool isLoopbackHost(std::string_view host)
{
    std::string_view name = host;
    if (name.starts_with('[')) {
        const std::size_t close = name.find(']');
        if (close == std::string_view::npos)
            return false;
        const std::string_view rest = name.substr(close + 1);
        if (!rest.empty() && !(rest.starts_with(':') && allDigits(rest.substr(1))))
            return false;
        return name.substr(0, close + 1) == "[::1]";
    }
    // An IPv6 address without brackets fails here: "::1" leaves ":1" as its port.
    if (const std::size_t colon = name.find(':'); colon != std::string_view::npos) {
        if (!allDigits(name.substr(colon + 1)))
            return false;
        name = name.substr(0, colon);
    }
    return isLocalhost(name) || isIpv4Loopback(name);
}

} // namespace korvane::devserver
