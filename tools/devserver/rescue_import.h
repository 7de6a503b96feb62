#pragma once

#include "services/rescue/rescue_open.h"
#include "store.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace httplib {
class Server;
}

namespace korvane::devserver {

// The server's side of sealed rescue copies: a copy opened with the school's key ends its attempt
// with the answers it holds, as a submission would. Refused: a file that does not open (altered,
// or sealed for another key), an attempt that is no longer open, a copy that names another
// student, and any copy already taken (by its id or by its digest).
class RescueImport {
public:
    RescueImport(Store& store, rescue::SchoolKey key);

    struct Outcome {
        int status = 200; // 200 when taken; the HTTP status of the refusal otherwise
        Json report; // what was taken, or {"error": why not}
        std::string line; // one console line saying the same
    };
    Outcome import(std::string_view file);
    std::string publicKeyLine() const { return _key.publicKeyLine(); }

private:
    Store& _store;
    rescue::SchoolKey _key;
};

// The school's key of this server: the PEM private key given, or the one kept in the data
// folder, made at the first start (rescue-key.pem, with its public key in rescue-public-key.txt,
// the form the client's KORVANE_RESCUE_PUBLIC_KEY and rescue_public_key take). Throws with a
// message when the given file cannot be read or holds no X25519 private key.
rescue::SchoolKey loadRescueKey(
    const std::optional<std::filesystem::path>& given, const std::filesystem::path& dataDir);

// POST /dev/import with the copy as its body.
void installRescueImport(httplib::Server& server, RescueImport& importer);

} // namespace korvane::devserver
