// korvane-devserver: the local development server for trying the client and for end-to-end tests.

#include "accounts.h"
#include "exam_service.h"
#include "http_routes.h"
#include "options.h"
#include "rescue_import.h"
#include "seed.h"
#include "store.h"
#include "update_policy.h"
#include "utils/bounded_json.h"

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <exception>
#include <fstream>
#include <iterator>
#include <memory>
#include <pthread.h>
#include <thread>
#include <unistd.h>

using namespace korvane::devserver;

namespace {

// Binding to this address keeps the server reachable from this machine only.
constexpr const char* host = "127.0.0.1";

// Flushed at once, so a script reading the output through a pipe sees each line when it is
// printed.
void printLine(const std::string& line)
{
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

std::string policyLine(const Options& options)
{
    std::string line = "update policy: latest version " + options.latestVersion
        + (options.requireUpdate ? ", update required from older versions" : ", no update required");
    line += options.installer ? ", installer " + options.installer->filename().string() : ", no installer";
    return line;
}

// Gives the exit code: 0 after a clean stop or a successful import, 1 on failure. The objects
// below build on each other, so their order of declaration matters: the later ones are destroyed
// first.
int run(const Options& options)
{
    // The directory has to exist before the database file inside it is opened; one that already
    // exists is no error.
    std::filesystem::create_directories(options.dataDir);
    SqliteDb db(options.dataDir / "devserver.sqlite");
    Store store(db);
    Accounts accounts(store, options.passwordIterations);
    ExamService exams(store);
    const UpdatePolicy updatePolicy(options.requireUpdate, options.latestVersion, options.installer);
    const bool seeded = seedDatabase(store, accounts, { options.demoEmail, options.demoPassword });
    RescueImport rescueImport(store, loadRescueKey(options.rescueKey, options.dataDir));
    // With a copy to import, the program does that one job and ends without opening a port.
    if (options.importCopy) {
        std::ifstream copy(*options.importCopy, std::ios::binary);
        if (!copy) {
            std::fprintf(stderr, "korvane-devserver: cannot read %s\n", options.importCopy->c_str());
            return 1;
        }
        // The extra parentheses around the first iterator keep this from being read as a function
        // declaration.
        const std::string file((std::istreambuf_iterator<char>(copy)), std::istreambuf_iterator<char>());
        const RescueImport::Outcome outcome = rescueImport.import(file);
        printLine(outcome.line);
        return outcome.status == 200 ? 0 : 1;
    }

    const bool https = options.tlsCertificate.has_value();
    std::unique_ptr<httplib::Server> served = https
        ? std::make_unique<httplib::SSLServer>(options.tlsCertificate->c_str(), options.tlsKey->c_str())
        : std::make_unique<httplib::Server>();
    // A plain server is valid as soon as it is built, so this branch concerns TLS alone.
    if (!served->is_valid()) {
        std::fprintf(stderr, "korvane-devserver: cannot use the certificate %s with the key %s\n",
            options.tlsCertificate->c_str(), options.tlsKey->c_str());
        return 1;
    }
    httplib::Server& server = *served;
    // Request bodies past the JSON limit are refused by the parse with 400; this only bounds what one
    // connection can make the server read.
    server.set_payload_max_length(2 * korvane::kJsonMaxBytes);
    int port = options.port;
    // Port 0 lets the system choose a free one, and the call returns it, or a negative number on
    // failure. The fixed port takes -1 on failure too, so one test covers both.
    if (port == 0)
        port = server.bind_to_any_port(host);
    else if (!server.bind_to_port(host, port))
        port = -1;
    if (port <= 0) {
        std::fprintf(stderr, "korvane-devserver: cannot listen on %s:%d (is the port taken?)\n", host, options.port);
        return 1;
    }
    // Built after binding because it carries the real port. It stays alive while the server runs,
    // since listen_after_bind returns only once listening has ended.
    const Services services { store, accounts, exams, updatePolicy, port, https };
    installRoutes(server, services);
    installRescueImport(server, rescueImport);

    // The port is already bound at this point, so the printed number is the real one even when the
    // options asked for 0.
    printLine("korvane-devserver listening on " + std::string(https ? "https://" : "http://") + host + ":"
        + std::to_string(port));
    printLine("data: " + std::filesystem::absolute(options.dataDir).string()
        + (seeded ? " (new database, seeded)" : " (existing database)"));
    printLine("demo account: " + Accounts::normalizeEmail(options.demoEmail) + " / " + options.demoPassword);
    printLine(policyLine(options));
    printLine("rescue copies: POST /dev/import; school public key "
        + std::string(options.rescueKey ? "of " + options.rescueKey->string() : "in rescue-public-key.txt") + ": "
        + rescueImport.publicKeyLine());

    // SIGINT and SIGTERM are blocked in every thread (see main) and taken here, where stopping is safe.
    std::atomic<bool> listening { true };
    std::thread signalWaiter([&server, &listening] {
        sigset_t stopSignals;
        sigemptyset(&stopSignals);
        sigaddset(&stopSignals, SIGINT);
        sigaddset(&stopSignals, SIGTERM);
        int received = 0;
        sigwait(&stopSignals, &received);
        // A signal during start-up waits until the server runs, or stop() would be lost.
        while (listening && !server.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        server.stop();
    });
    // Blocks this thread until the waiter calls stop() or listening fails.
    const bool clean = server.listen_after_bind();
    // Has to be cleared before the signal below: a waiter woken after a failed start would
    // otherwise loop, waiting for a server that will not run.
    listening = false;
    // If a signal from outside has already woken the waiter, this one stays pending, since it is
    // blocked, and does not end the process.
    kill(getpid(), SIGTERM); // wakes the waiter when listening ended by itself; every thread blocks it but the waiter
    // The waiter uses the server and the flag by reference, so it must finish before they are
    // destroyed.
    signalWaiter.join();
    printLine("korvane-devserver stopped");
    return clean ? 0 : 1;
}

} // namespace

// Exit code 2 means invalid arguments; 1 means a failure while running.
int main(int argc, char** argv)
{
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // Done before any thread starts, because new threads inherit the mask. In a thread that did
    // not block them, these signals would end the process at once, without stop().
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    // Kept apart from the parsed options, so the help text shows the defaults whatever else is on
    // the command line.
    Options defaults;
    defaults.latestVersion = KORVANE_VERSION;
    Options options;
    try {
        options = parseOptions(std::vector<std::string>(argv + 1, argv + argc), KORVANE_VERSION);
    } catch (const std::invalid_argument& error) {
        std::fprintf(stderr, "korvane-devserver: %s\nTry 'korvane-devserver --help'.\n", error.what());
        return 2;
    }
    // Answered before run, so asking for help creates no directory or database.
    if (options.help) {
        std::printf("%s", usage(defaults).c_str());
        return 0;
    }
    try {
        return run(options);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "korvane-devserver: %s\n", error.what());
        return 1;
    }
}
