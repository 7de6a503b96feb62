/*
 * Turns command-line arguments into an Options value and builds the help text for them.
 * parseOptions starts from the struct's defaults and walks the arguments once from left to right,
 * so a repeated option keeps its last value. Input it refuses ends the parse with
 * std::invalid_argument. The check that spans two options waits until after the loop, because they
 * may come in either order. usage takes its defaults from the Options value it is given, so the
 * text follows the struct.
 */
#include "options.h"

#include <charconv>
#include <stdexcept>

namespace korvane::devserver {

Options parseOptions(const std::vector<std::string>& arguments, const std::string& defaultLatestVersion)
{
    Options options;
    options.latestVersion = defaultLatestVersion;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        std::string name = arguments[i];
        std::optional<std::string> inlineValue;
        // Only names that begin with "--" are split, and at the first '=': "--port=8080" gives
        // "--port" and "8080", and "--data=a=b" keeps "a=b" as its value. The value must be copied
        // before the resize cuts it off.
        if (const auto equals = name.find('='); name.rfind("--", 0) == 0 && equals != std::string::npos) {
            inlineValue = name.substr(equals + 1);
            name.resize(equals);
        }
        // Fetches the value of the current option, from after the '=' or else from the next
        // argument. The second case moves the loop's own i forward through the reference capture,
        // so the value is not read again as an option. Call it at most once per option.
        const auto value = [&]() -> std::string {
            if (inlineValue)
                return *inlineValue;
            if (i + 1 >= arguments.size())
                throw std::invalid_argument(name + " needs a value");
            return arguments[++i];
        };
        if (name == "--help" || name == "-h") {
            // Parsing goes on after this, so a bad argument later in the line still throws.
            options.help = true;
        } else if (name == "--port") {
            const std::string text = value();
            int port = -1;
            const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), port);
            // from_chars takes no leading space or plus sign and stops at the first character that
            // doesn't fit, so comparing end with the end of the text refuses "80a". Empty text and
            // numbers too large for an int come back as an error; "70000" parses and then fails
            // the range.
            if (error != std::errc {} || end != text.data() + text.size() || port < 0 || port > 65535)
                throw std::invalid_argument("--port needs a number from 0 to 65535, not '" + text + "'");
            options.port = port;
        } else if (name == "--data") {
            options.dataDir = value();
        } else if (name == "--demo-email") {
            options.demoEmail = value();
        } else if (name == "--demo-password") {
            options.demoPassword = value();
            // Only a password given on the command line is measured here; the default in the
            // struct does not pass through this check.
            if (options.demoPassword.size() < 6)
                throw std::invalid_argument("--demo-password needs at least 6 characters");
        } else if (name == "--require-update") {
            options.requireUpdate = true;
        } else if (name == "--latest-version") {
            options.latestVersion = value();
        } else if (name == "--password-iterations") {
            const std::string text = value();
            std::int64_t iterations = 0;
            const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), iterations);
            // Same whole-text rule as for the port: "5000x" is refused, and both limits, 1000 and
            // 10000000, are accepted.
            if (error != std::errc {} || end != text.data() + text.size() || iterations < 1000 || iterations > 10000000)
                throw std::invalid_argument("--password-iterations needs a number from 1000 to 10000000");
            options.passwordIterations = iterations;
        } else if (name == "--installer") {
            options.installer = std::filesystem::path(value());
        } else if (name == "--tls-cert") {
            options.tlsCertificate = std::filesystem::path(value());
        } else if (name == "--tls-key") {
            options.tlsKey = std::filesystem::path(value());
        } else if (name == "--rescue-key") {
            options.rescueKey = std::filesystem::path(value());
        } else if (name == "--import") {
            options.importCopy = std::filesystem::path(value());
        } else {
            // No branch has called value() at this point, so i still names the unknown option, and
            // the message shows it as typed, with any "=value" part.
            throw std::invalid_argument("unknown option '" + arguments[i] + "'");
        }
    }
    // True when exactly one of the two is set; both or neither passes.
    if (options.tlsCertificate.has_value() != options.tlsKey.has_value())
        throw std::invalid_argument("--tls-cert and --tls-key go together");
    return options;
}

std::string usage(const Options& defaults)
{
    // The adjacent literals join at compile time, and the first + meets a std::string from
    // to_string, which makes the rest of the chain string concatenation. latestVersion has no
    // default in the struct, so the caller has to fill it for the text to show one.
    return "Usage: korvane-devserver [options]\n"
           "\n"
           "Local development server for the Korvane - Student Hub client: the whole server contract on\n"
           "127.0.0.1, with a seeded demo student and exams. Not part of the product.\n"
           "\n"
           "  --port N             port on 127.0.0.1 (default "
        + std::to_string(defaults.port) + "; 0 picks a free one)\n"
        + "  --data DIR           folder of the SQLite database (default ./" + defaults.dataDir.string()
        + "); seeded when new\n" + "  --demo-email ADDR    e-mail of the demo student (default " + defaults.demoEmail
        + ")\n" + "  --demo-password PW   its password, set at every start (default " + defaults.demoPassword + ")\n"
        + "  --require-update     ask clients older than the latest version to update\n"
        + "  --latest-version V   latest client version in the update policy (default " + defaults.latestVersion + ")\n"
        + "  --installer FILE     installer served under /downloads/<file name>, with its SHA-256 in the policy\n"
        + "  --tls-cert FILE      serve HTTPS with this PEM certificate (with --tls-key); the client trusts\n"
        + "                       a self-signed one through its --extra-ca setting\n"
        + "  --tls-key FILE       the certificate's PEM private key\n"
        + "  --password-iterations N  PBKDF2 work factor of new password hashes (default "
        + std::to_string(defaults.passwordIterations) + "); tests lower it to run fast\n"
        + "  --rescue-key FILE    the school's X25519 private key (PEM) that opens rescue copies (default:\n"
        + "                       rescue-key.pem in the data folder, made at the first start, its public key\n"
        + "                       in rescue-public-key.txt)\n"
        + "  --import FILE        take this rescue copy as its attempt's submission, print what was taken or\n"
        + "                       why not, and end (exit code 0 when taken, 1 when refused)\n"
        + "  --help               this text\n" + "\n"
        + "GET /dev/state returns everything the server holds, as JSON. POST /dev/import with a rescue copy as\n"
        + "its body does what --import does.\n";
}

} // namespace korvane::devserver
