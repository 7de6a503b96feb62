/*
 * Binds the server's addresses to the account, exam and update services, and turns their results
 * and failures into JSON replies. A request passes the host check first, then reaches a route
 * registered through Router or the installer download. Routes that need a session authenticate
 * before they parse the body, compare any "userId" with the session, and then call the service.
 * Handlers refuse by throwing ApiError, which Router::answer converts into a reply. The handlers
 * keep references to the services and to the Services object itself, so these must live as long as
 * the server runs.
 */
#include "http_routes.h"

#include "api_error.h"
#include "dev_state.h"
#include "loopback_host.h"
#include "utils/bounded_json.h"
#include "utils/json_text.h"

#include <httplib.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>

namespace korvane::devserver {

namespace {

using httplib::Request;
using httplib::Response;

constexpr const char* jsonType = "application/json; charset=utf-8";

void reply(Response& response, int status, const Json& body)
{
    response.status = status;
    response.set_content(body.dump(), jsonType);
}

void refuse(Response& response, int status, const std::string& message)
{
    reply(response, status, Json { { "error", message } });
}

// Fallback texts for refusals that bring no message of their own: a wrong method, an unexpected
// exception, or a status the library set by itself.
std::string defaultRefusal(int status)
{
    switch (status) {
    case 400:
        return "Requête invalide.";
    case 404:
        return "Ressource introuvable.";
    case 405:
        return "Méthode non autorisée pour cette adresse.";
    case 413:
        return "Requête trop volumineuse.";
    default:
        return status >= 500 ? "Erreur interne du serveur." : "Requête refusée.";
    }
}

// A request body that must be a JSON object; an empty body is an empty object where allowed.
Json objectBody(const std::string& text, bool emptyAllowed = false)
{
    if (text.empty()) {
        if (emptyAllowed)
            return Json::object();
        throw ApiError(400, "Corps de requête manquant : un objet JSON est attendu.");
    }
    BoundedJson body = parseBoundedJson(text);
    // Tested before the general check so that a body over the limits gets its precise reason;
    // malformed text and values other than an object share the message below.
    if (body.beyondLimits())
        throw ApiError(400, "Corps de requête refusé : " + jsonRefusalReason(body.refusal).toStdString() + ".");
    if (!body.value || !body.value->is_object())
        throw ApiError(400, "Corps de requête invalide : un objet JSON est attendu.");
    return std::move(*body.value);
}

// The client adds "userId" when it knows who is signed in; it must be the token's account.
void checkUserId(const UserRow& user, const Json& userId, int refusalStatus = 403)
{
    // An absent or null id is accepted, since the token alone already identifies the account.
    if (userId.is_null())
        return;
    std::string text = jsonTextUtf8(userId);
    const auto begin = text.find_first_not_of(' ');
    const auto end = text.find_last_not_of(' ');
    // For the text " 42 " begin is 1 and end is 2, which leaves "42". Text made of spaces alone
    // has no begin and becomes empty, which matches no account; without that case substr would
    // throw.
    text = begin == std::string::npos ? std::string() : text.substr(begin, end - begin + 1);
    if (text != std::to_string(user.id))
        throw ApiError(refusalStatus, "Cette session ne correspond pas à cet utilisateur.");
}

Json bodyUserId(const Json& body)
{
    const auto found = body.find("userId");
    return found == body.end() ? Json() : *found;
}

// The address the caller used to reach this server, for the installer link.
std::string originOf(const Request& request, int port, bool https)
{
    const std::string host = request.get_header_value("Host");
    const bool plain = !host.empty()
        && host.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.-:[]")
            == std::string::npos;
    return (https ? "https://" : "http://") + (plain ? host : "127.0.0.1:" + std::to_string(port));
}

// Registers each address for one method and answers 405 to the other of GET and POST. Handlers
// that need it capture a copy, which is just two references, so it still works after installRoutes
// has returned.
class Router {
public:
    Router(httplib::Server& server, const Services& services)
        : _server(server)
        , _services(services)
    {
    }

    // Answers with the JSON it returns; gets the request's body (empty for GET).
    using Handler = std::function<Json(const Request&, const std::string& body)>;

    void get(const std::string& path, Handler handler)
    {
        _server.Get(path, [handler = std::move(handler)](const Request& request, Response& response) {
            answer(handler, request, std::string(), response);
        });
        _server.Post(path, methodNotAllowed());
    }

    void post(const std::string& path, Handler handler)
    {
        // Registered with a content reader, so the body is collected here and not by the library
        // before the call.
        _server.Post(path,
            [handler = std::move(handler)](
                const Request& request, Response& response, const httplib::ContentReader& reader) {
                // A request without a length has no body; left to itself the library would wait for
                // the connection to close before answering.
                std::string body;
                const bool hasBody = request.has_header("Content-Length") || request.has_header("Transfer-Encoding");
                // The callback returns true to ask for the next piece. When the reader itself
                // reports false, as when the connection breaks off, the handler is not called, so
                // it never works on a partial body.
                if (hasBody && !reader([&body](const char* data, std::size_t size) {
                        body.append(data, size);
                        return true;
                    })) {
                    refuse(response, 400, "Corps de requête illisible.");
                    return;
                }
                answer(handler, request, body, response);
            });
        _server.Get(path, [](const Request&, Response& response) { refuse(response, 405, defaultRefusal(405)); });
    }

    // Meant to be called inside a handler, where an ApiError thrown on the way is turned into a
    // reply by answer.
    UserRow authenticated(const Request& request) const
    {
        return _services.accounts.authenticate(request.get_header_value("Authorization"));
    }

private:
    static void answer(const Handler& handler, const Request& request, const std::string& body, Response& response)
    {
        try {
            // The reply is built inside the try as well, because dump() throws on text that is not
            // valid UTF-8; that case then ends as a 500.
            reply(response, 200, handler(request, body));
        } catch (const ApiError& error) {
            // An ApiError carries the status and text meant for the client, so it has its own
            // branch ahead of the general one.
            refuse(response, error.status(), error.what());
        } catch (const std::exception& error) {
            // The detail of an unexpected failure goes to the console alone; the client gets the
            // general text.
            std::fprintf(stderr, "korvane-devserver: %s %s failed: %s\n", request.method.c_str(), request.path.c_str(),
                error.what());
            refuse(response, 500, defaultRefusal(500));
        }
    }

    // Reads no body: a POST to a GET address is refused whatever it carries.
    static httplib::Server::HandlerWithContentReader methodNotAllowed()
    {
        return [](const Request&, Response& response, const httplib::ContentReader&) {
            refuse(response, 405, defaultRefusal(405));
        };
    }

    httplib::Server& _server;
    const Services& _services;
};

// The name in the address is only compared with the installer's name and never used to build a
// path. The policy is captured by reference and must outlive the server.
void installDownload(httplib::Server& server, const UpdatePolicy& policy)
{
    server.Get(R"(/downloads/([^/]+))", [&policy](const Request& request, Response& response) {
        if (!policy.installer() || request.matches[1] != policy.installerName()) {
            refuse(response, 404, "Fichier introuvable.");
            return;
        }
        // Shared because the content provider runs after this handler has returned, and because it
        // is stored in a std::function, which needs a copyable callable while a stream cannot be
        // copied.
        auto file = std::make_shared<std::ifstream>(*policy.installer(), std::ios::binary);
        std::error_code error;
        // This overload reports failure through the error code instead of throwing, so a file that
        // cannot be opened and one that cannot be measured get the same refusal below.
        const auto size = std::filesystem::file_size(*policy.installer(), error);
        if (!*file || error) {
            refuse(response, 500, "Le fichier d'installation est illisible.");
            return;
        }
        response.set_header("Content-Disposition", "attachment; filename=\"" + policy.installerName() + "\"");
        response.set_content_provider(static_cast<std::size_t>(size), "application/octet-stream",
            [file](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                // Sends at most 65536 bytes per call, and the library calls again with the new
                // offset. A file of 150000 bytes takes three calls: 65536, 65536 and 18928.
                std::vector<char> buffer(std::min<std::size_t>(length, 1 << 16));
                file->seekg(static_cast<std::streamoff>(offset));
                file->read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
                const auto got = file->gcount();
                // If the file became shorter after its size was taken, nothing is read. Returning
                // false ends the transfer; returning true without progress would have the same
                // offset asked for again and again.
                if (got <= 0)
                    return false;
                return sink.write(buffer.data(), static_cast<std::size_t>(got));
            });
    });
}

// Before any route: a request that names another host than the loopback is refused, whatever
// it asks. The connection closes after the refusal, so a body left unread cannot pass for a
// next request.
void installHostCheck(httplib::Server& server)
{
    server.set_pre_routing_handler([](const Request& request, Response& response) {
        // Exactly one Host header is required: a request without one is refused, and so is one
        // with two, which could name different hosts. Unhandled lets the request go on to its
        // route.
        if (request.get_header_value_count("Host") == 1 && isLoopbackHost(request.get_header_value("Host")))
            return httplib::Server::HandlerResponse::Unhandled;
        refuse(response, 421, "Hôte refusé : ce serveur de développement ne répond qu'à localhost.");
        response.set_header("Connection", "close");
        return httplib::Server::HandlerResponse::Handled;
    });
}

} // namespace

void installRoutes(httplib::Server& server, const Services& services)
{
    installHostCheck(server);
    Router router(server, services);
    Accounts& accounts = services.accounts;
    ExamService& exams = services.exams;

    router.post("/api/auth/login",
        [&accounts](const Request&, const std::string& body) { return accounts.login(objectBody(body)); });
    router.post("/api/auth/register",
        [&accounts](const Request&, const std::string& body) { return accounts.registerStudent(objectBody(body)); });
    // With {"userId"} at start-up, or with no body at all when the hub refreshes the profile.
    router.post("/api/auth/verify", [router](const Request& request, const std::string& body) {
        const UserRow user = router.authenticated(request);
        // A mismatch answers 401 here, where the other routes use the default 403.
        checkUserId(user, bodyUserId(objectBody(body, true)), 401);
        return Json { { "user", Accounts::userRecord(user) } };
    });

    router.post("/api/auth/logout", [&accounts](const Request& request, const std::string&) {
        accounts.logout(request.get_header_value("Authorization"));
        return Json { { "success", true } };
    });

    router.get("/api/exams", [router, &exams](const Request& request, const std::string&) {
        const UserRow user = router.authenticated(request);
        // The address is optional and can only confirm the session: the list returned is that of
        // the token's account in either case.
        if (request.has_param("email") && Accounts::normalizeEmail(request.get_param_value("email")) != user.email)
            throw ApiError(403, "Cette adresse e-mail ne correspond pas à la session.");
        return exams.examList(user);
    });
    using ExamOperation = Json (ExamService::*)(const UserRow&, const Json&);
    // The five operations share one signature, so one sequence serves them all through a member
    // pointer. This lambda may hold the router by reference because it is used only within this
    // function; the inner handler outlives the function and takes a copy.
    const auto examRoute = [&router, &exams](const std::string& path, ExamOperation operation) {
        router.post(path, [router, &exams, operation](const Request& request, const std::string& text) {
            const UserRow user = router.authenticated(request);
            const Json body = objectBody(text);
            checkUserId(user, bodyUserId(body));
            return (exams.*operation)(user, body);
        });
    };
    examRoute("/api/exam/start", &ExamService::start);
    examRoute("/api/exam/sync", &ExamService::sync);
    examRoute("/api/exam/submit", &ExamService::submit);
    examRoute("/api/exam/terminate", &ExamService::terminate);
    examRoute("/api/exam/violation", &ExamService::recordViolation);
    router.get("/api/exam/results", [router, &exams](const Request& request, const std::string&) {
        const UserRow user = router.authenticated(request);
        // A query parameter arrives as text and is wrapped in Json, so the same check serves
        // queries and bodies.
        if (request.has_param("userId"))
            checkUserId(user, Json(request.get_param_value("userId")));
        // Without the parameter the library gives an empty string, which is passed on as the id.
        return exams.results(user, request.get_param_value("submissionId"));
    });

    // Asked before anyone signs in, so no token is needed.
    const UpdatePolicy& policy = services.updatePolicy;
    const int port = services.port;
    const bool https = services.https;
    router.get("/api/app/version", [&policy, port, https](const Request& request, const std::string&) {
        return policy.policyFor(request.get_param_value("platform"), request.get_param_value("currentVersion"),
            originOf(request, port, https));
    });
    installDownload(server, policy);

    Store& store = services.store;
    router.get("/dev/state", [&store, &policy](const Request&, const std::string&) { return devState(store, policy); });

    // Refusals written by the code above already have a body and pass unchanged. Only empty ones,
    // such as the library's own 404 for an unknown address, get a JSON text here.
    server.set_error_handler(httplib::Server::HandlerWithResponse([](const Request&, Response& response) {
        if (!response.body.empty())
            return httplib::Server::HandlerResponse::Unhandled;
        refuse(response, response.status, defaultRefusal(response.status));
        return httplib::Server::HandlerResponse::Handled;
    }));

    // Requests are served by several threads, so the lock keeps console lines whole. The shared
    // pointer keeps the mutex alive after this function returns.
    auto logMutex = std::make_shared<std::mutex>();
    server.set_logger([logMutex](const Request& request, const Response& response) {
        // Method, path and status only: queries and bodies may carry addresses, answers or passwords.
        const std::lock_guard lock(*logMutex);
        std::printf("%s %s %d\n", request.method.c_str(), request.path.c_str(), response.status);
        std::fflush(stdout);
    });
}

} // namespace korvane::devserver
