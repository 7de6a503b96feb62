#pragma once

#include "accounts.h"
#include "exam_service.h"
#include "update_policy.h"

namespace httplib {
class Server;
}

namespace korvane::devserver {

struct Services {
    Store& store;
    Accounts& accounts;
    ExamService& exams;
    const UpdatePolicy& updatePolicy;
    int port; // the bound port, for addresses when a request names no host
    bool https = false; // served over TLS, so the addresses it gives out say "https"
};

// The whole server contract on one httplib server, plus the installer download and /dev/state.
// Every failure answers a JSON object with a French "error" text; one console line per request.
void installRoutes(httplib::Server& server, const Services& services);

} // namespace korvane::devserver
