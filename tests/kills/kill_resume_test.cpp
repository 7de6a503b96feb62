// The real client, offscreen, against the real development server, killed with SIGKILL at random
// moments and started again: while an answer is being typed, with a sync or the submission on
// its way to the server, and during start-up. Every answer the client acknowledged at least
// half a second before a kill must come back in the resumed exam, or be on the server once the
// exam is submitted.
//
//   KORVANE_KILLS=N        how many kills in all (20 when unset)
//   KORVANE_KILL_SEED=S    replays the one run printed with seed S
//
// The client is driven through its test driver (developer builds only) and reached through a
// relay of our own in front of the server, which can hold a sync or a submission in flight, its
// request not yet passed on or its answer not yet given back, until the kill.
#include "tests/server_process.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <sys/prctl.h>
#include <vector>

using korvane::test::Json;
using korvane::test::ServerProcess;

namespace {

// Generous bounds: ASan builds on a loaded two-core machine start slowly.
constexpr int kStepTimeoutMs = 60000;
// Answers acknowledged at least this long before a kill must survive it.
constexpr qint64 kSafeAgeMs = 500;
// The session-end work gets 3 s, the platform 2 s more; a loaded machine gets the rest.
constexpr int kTerminationLimitMs = 20000;

QElapsedTimer& harnessClock()
{
    static QElapsedTimer timer;
    if (!timer.isValid())
        timer.start();
    return timer;
}

qint64 nowMs()
{
    return harnessClock().elapsed();
}

void say(const QString& line)
{
    std::fputs((line + QLatin1Char('\n')).toUtf8().constData(), stdout);
    std::fflush(stdout);
}

// Runs the event loop until `done` holds or the time is over; gives whether `done` held.
bool waitUntil(const std::function<bool()>& done, int timeoutMs)
{
    QElapsedTimer waited;
    waited.start();
    while (!done()) {
        if (waited.elapsed() >= timeoutMs)
            return false;
        QEventLoop loop;
        QTimer::singleShot(5, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

void pause(int ms)
{
    waitUntil([] { return false; }, ms);
}

// A TCP relay on loopback in front of the server. Armed, it stops the next request to a given
// path: either before the server sees it, or after the server answered but before the client
// reads the answer. Either way the request is in flight for the client when `held` is called.
class Relay : public QObject {
public:
    explicit Relay(int serverPort)
        : _serverPort(serverPort)
    {
        _listener.listen(QHostAddress::LocalHost, 0);
        connect(&_listener, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* client = _listener.nextPendingConnection())
                _open(client);
        });
    }
    ~Relay() override
    {
        const auto links = _links;
        for (const auto& link : links)
            _close(*link);
    }

    Relay(const Relay&) = delete;
    Relay& operator=(const Relay&) = delete;

    [[nodiscard]] int port() const { return _listener.serverPort(); }

    void arm(const QByteArray& path, bool beforeServer, std::function<void()> held)
    {
        _armedPath = "POST " + path + " ";
        _beforeServer = beforeServer;
        _held = std::move(held);
    }
    void disarm()
    {
        _armedPath.clear();
        _held = nullptr;
    }

private:
    struct Link {
        QTcpSocket* client = nullptr;
        QTcpSocket* upstream = nullptr;
        bool holdRequest = false;
        bool holdAnswer = false;
        bool closed = false;
    };

    void _open(QTcpSocket* client)
    {
        auto link = std::make_shared<Link>();
        link->client = client;
        link->upstream = new QTcpSocket(this);
        _links.push_back(link);
        // Bytes written before the connection is made wait in the socket's buffer.
        link->upstream->connectToHost(QHostAddress::LocalHost, quint16(_serverPort));
        connect(client, &QTcpSocket::readyRead, this, [this, link] {
            const QByteArray data = link->client->readAll();
            if (!link->holdRequest && !link->holdAnswer && !_armedPath.isEmpty() && data.contains(_armedPath)) {
                (_beforeServer ? link->holdRequest : link->holdAnswer) = true;
                auto held = std::move(_held);
                disarm();
                if (held)
                    QTimer::singleShot(0, this, held);
            }
            // A held request never reaches the server: the kill comes first.
            if (!link->holdRequest)
                link->upstream->write(data);
        });
        connect(link->upstream, &QTcpSocket::readyRead, this, [link] {
            const QByteArray data = link->upstream->readAll();
            if (!link->holdAnswer)
                link->client->write(data);
        });
        const auto close = [this, link] { _close(*link); };
        connect(client, &QTcpSocket::disconnected, this, close);
        connect(link->upstream, &QTcpSocket::disconnected, this, close);
        connect(link->upstream, &QTcpSocket::errorOccurred, this, close);
    }

    // Whatever the server still sent goes to the client, unless held; then both ends close.
    void _close(Link& link)
    {
        if (link.closed)
            return;
        link.closed = true;
        link.client->disconnect(this);
        link.upstream->disconnect(this);
        if (!link.holdAnswer && link.client->state() == QAbstractSocket::ConnectedState)
            link.client->write(link.upstream->readAll());
        link.client->disconnectFromHost();
        link.upstream->abort();
        link.client->deleteLater();
        link.upstream->deleteLater();
        std::erase_if(_links, [&link](const auto& held) { return held.get() == &link; });
    }

    int _serverPort;
    QTcpServer _listener;
    QByteArray _armedPath;
    bool _beforeServer = false;
    std::function<void()> _held;
    std::vector<std::shared_ptr<Link>> _links;
};

struct Event {
    qint64 at = 0;
    QString text;
    std::size_t index = 0; // its place among the life's events
};

// One life of the real client: started, driven line by line, killed.
class Client {
public:
    Client(const QString& apiBase, const QString& profile, const QString& logFile)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("KORVANE_TEST_DRIVER"), QStringLiteral("1"));
        _process.setProcessEnvironment(environment);
        _process.setStandardErrorFile(logFile, QIODevice::Append);
        // A harness that dies takes its client along.
        _process.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGKILL); });
        QObject::connect(&_process, &QProcess::readyReadStandardOutput, &_process, [this] { _read(); });
        _startedAt = nowMs();
        _process.start(QStringLiteral(KORVANE_CLIENT_BINARY),
            { QStringLiteral("--api-base"), apiBase, QStringLiteral("--profile"), profile });
    }
    ~Client() { kill(); }

    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    // Lives as long as the process: what is bound to it stops with it.
    [[nodiscard]] QObject* context() { return &_process; }
    [[nodiscard]] qint64 startedAt() const { return _startedAt; }
    [[nodiscard]] bool alive() const { return _process.state() != QProcess::NotRunning && !_killedAt; }
    [[nodiscard]] std::optional<qint64> killedAt() const { return _killedAt; }
    [[nodiscard]] bool killed() const { return _killedAt.has_value(); }

    // SIGKILL, and the moment it was sent.
    void kill()
    {
        if (_process.state() == QProcess::NotRunning)
            return;
        if (!_killedAt) {
            ::kill(pid_t(_process.processId()), SIGKILL);
            _killedAt = nowMs();
        }
        _process.waitForFinished(30000);
        _read();
    }

    // SIGTERM, as a shutting-down system sends it: the client must end by itself, with code 0,
    // within `limitMs`. Gives how it did otherwise, empty when it did; one still running is killed.
    QString terminate(int limitMs)
    {
        if (_process.state() == QProcess::NotRunning)
            return QStringLiteral("the client had ended before SIGTERM");
        ::kill(pid_t(_process.processId()), SIGTERM);
        _killedAt = nowMs();
        // The relay between the client and the server runs on this loop: it must keep turning.
        const bool ended = waitUntil([this] { return _process.state() == QProcess::NotRunning; }, limitMs);
        const qint64 after = nowMs() - *_killedAt;
        _read();
        if (!ended) {
            ::kill(pid_t(_process.processId()), SIGKILL);
            _process.waitForFinished(30000);
            return QStringLiteral("the client did not end by itself within %1 ms of SIGTERM").arg(limitMs);
        }
        if (_process.exitStatus() == QProcess::CrashExit)
            return QStringLiteral("the client died of signal %1 %2 ms after SIGTERM")
                .arg(_process.exitCode())
                .arg(after);
        // A sanitizer that found a leak or undefined behaviour at the exit gives its own code.
        if (_process.exitCode() != 0)
            return QStringLiteral("the client exited with code %1 %2 ms after SIGTERM")
                .arg(_process.exitCode())
                .arg(after);
        return {};
    }

    void send(const QString& line)
    {
        if (alive())
            _process.write(line.toUtf8() + '\n');
    }

    [[nodiscard]] std::size_t mark() const { return _events.size(); }

    // The first event from `from` on that `matches`; waits for it while the client lives.
    std::optional<Event> waitFor(
        const std::function<bool(const QString&)>& matches, std::size_t from, int timeoutMs = kStepTimeoutMs)
    {
        std::optional<Event> found;
        waitUntil(
            [&] {
                for (std::size_t i = from; i < _events.size(); ++i) {
                    if (matches(_events[i].text)) {
                        found = _events[i];
                        return true;
                    }
                }
                return !alive();
            },
            timeoutMs);
        return found;
    }
    std::optional<Event> waitFor(const QString& prefix, std::size_t from, int timeoutMs = kStepTimeoutMs)
    {
        return waitFor([&](const QString& text) { return text.startsWith(prefix); }, from, timeoutMs);
    }
    // Until the client is gone, killed or not.
    void waitForEnd(int timeoutMs = kStepTimeoutMs)
    {
        waitUntil([this] { return !alive(); }, timeoutMs);
    }

    // Sends a command and waits for the reply that starts with `prefix`.
    std::optional<Event> ask(const QString& line, const QString& prefix, int timeoutMs = kStepTimeoutMs)
    {
        const std::size_t from = mark();
        send(line);
        return waitFor(prefix, from, timeoutMs);
    }

    [[nodiscard]] const std::vector<Event>& events() const { return _events; }

private:
    void _read()
    {
        _buffer += _process.readAllStandardOutput();
        qsizetype end = 0;
        while ((end = _buffer.indexOf('\n')) >= 0) {
            const QByteArray line = _buffer.left(end);
            _buffer.remove(0, end + 1);
            if (line.startsWith("@driver "))
                _events.push_back({ nowMs(), QString::fromUtf8(line.mid(8)), _events.size() });
        }
    }

    QProcess _process;
    QByteArray _buffer;
    std::vector<Event> _events;
    qint64 _startedAt = 0;
    std::optional<qint64> _killedAt;
};

// A value the harness gave for a question: when it was sent, and when the client said it holds it.
struct Given {
    Json value;
    qint64 sentAt = 0;
    std::optional<qint64> heldAt;
};

enum class Scenario { Typing, Sync, Submission, StartUp, Termination };

const char* scenarioName(Scenario scenario)
{
    switch (scenario) {
    case Scenario::Typing:
        return "typing";
    case Scenario::Sync:
        return "sync";
    case Scenario::Submission:
        return "submission";
    case Scenario::StartUp:
        return "start-up";
    case Scenario::Termination:
        return "termination";
    }
    return "?";
}

struct ExamChoice {
    const char* id;
    const char* title;
};

// Open exams of the seeded server without malformed questions; a new account sees each as new.
const ExamChoice kExams[] = {
    { "algo-bases", "Algorithmique : les bases" },
    { "python-atelier", "Atelier Python : écrire et corriger du code" },
    { "reseaux-ip", "Réseaux informatiques : adressage IP" },
    { "bdd-sql", "Bases de données : requêtes SQL" },
};

struct Totals {
    int kills = 0;
    int checked = 0;
    int lost = 0;
    int failedRuns = 0;
};

class Run {
public:
    Run(ServerProcess& server, Relay& relay, const QString& root, int index, quint64 seed)
        : _server(server)
        , _relay(relay)
        , _index(index)
        , _seed(seed)
        , _random(seed)
        , _dir(root + QStringLiteral("/run-%1").arg(index))
    {
        QDir().mkpath(_dir);
        // Consecutive seeds take the scenarios in turn, so that every five runs cover them all.
        _scenario = Scenario(seed % 5);
        _exam = kExams[pick(0, int(std::size(kExams)) - 1)];
        _email = QStringLiteral("kill%1-%2@korvane.test").arg(index).arg(seed);
    }

    // Gives false when the run could not be carried out to its checks.
    bool execute(Totals& totals)
    {
        say(QStringLiteral("run %1 seed %2 scenario %3 exam %4 (replay: KORVANE_KILL_SEED=%2)")
                .arg(_index)
                .arg(_seed)
                .arg(QLatin1String(scenarioName(_scenario)), QLatin1String(_exam.id)));
        const korvane::test::Reply registered = _server.post("/api/auth/register",
            Json { { "name", "Eleve Kill" }, { "email", _email.toStdString() }, { "password", kPassword } });
        if (registered.status < 200 || registered.status > 299)
            return fail(QStringLiteral("registration refused: %1").arg(QString::fromStdString(registered.raw)));
        _userId = registered.body.at("user").at("id");

        if (!firstLife(totals))
            return false;
        if (_scenario == Scenario::StartUp)
            startUpLife(totals);
        return verify(totals);
    }

    [[nodiscard]] int checked() const { return _checked; }
    [[nodiscard]] int lost() const { return _lost; }

private:
    static constexpr const char* kPassword = "korvane-kill";

    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(_random); }
    bool chance() { return pick(0, 1) == 1; }

    bool fail(const QString& why)
    {
        say(QStringLiteral("run %1 seed %2 FAILED: %3").arg(_index).arg(_seed).arg(why));
        const QString log = _dir + QStringLiteral("/client.log");
        QFile file(log);
        if (file.open(QIODevice::ReadOnly)) {
            const QByteArray text = file.readAll();
            say(QStringLiteral("client console (last lines of %1):\n%2").arg(log, QString::fromUtf8(text.right(6000))));
        }
        return false;
    }

    std::unique_ptr<Client> spawn()
    {
        return std::make_unique<Client>(QStringLiteral("http://127.0.0.1:%1").arg(_relay.port()),
            _dir + QStringLiteral("/profile"), _dir + QStringLiteral("/client.log"));
    }

    // Signs in when asked to, opens the exam list and the exam. False when the client died or
    // a step did not come.
    bool reachExam(Client& client, bool fresh, QString& why)
    {
        // The splash first; then sign-in, unless the system vault kept the session.
        const auto screen = client.waitFor(
            [](const QString& text) {
                return text.startsWith(QLatin1String("screen ")) && text != QLatin1String("screen SplashScreen");
            },
            0);
        if (!screen)
            return (why = QStringLiteral("no screen after the splash")), false;
        std::size_t from = screen->index + 1;
        if (screen->text == QLatin1String("screen LoginScreen")) {
            client.send(QStringLiteral("signin %1 %2").arg(_email, QLatin1String(kPassword)));
            if (!client.waitFor(QStringLiteral("screen StudentHubScreen"), from))
                return (why = QStringLiteral("sign-in did not lead to the hub")), false;
        } else if (screen->text != QLatin1String("screen StudentHubScreen")) {
            return (why = QStringLiteral("unexpected ") + screen->text), false;
        }
        from = client.mark();
        client.send(QStringLiteral("evaluations"));
        if (!client.waitFor(QStringLiteral("screen HomeScreen"), from))
            return (why = QStringLiteral("the exam list did not open")), false;
        from = client.mark();
        client.send(QStringLiteral("join ") + QString::fromUtf8(_exam.title));
        if (fresh)
            client.send(QStringLiteral("accept-rules"));
        if (!client.waitFor(QStringLiteral("screen ExamScreen"), from))
            return (why = QStringLiteral("the exam did not open")), false;
        return true;
    }

    struct Shown {
        int index = 0;
        int count = 0;
        QString key;
        QString type;
    };

    std::optional<Shown> shownQuestion(Client& client)
    {
        const auto reply = client.ask(QStringLiteral("question"), QStringLiteral("question "));
        if (!reply)
            return std::nullopt;
        const QStringList fields = reply->text.split(QLatin1Char(' '));
        if (fields.size() < 6)
            return std::nullopt;
        return Shown { fields.at(1).toInt(), fields.at(2).toInt(), fields.at(3), fields.at(4) };
    }

    // Gives one value to the shown question, as its view would, and waits for the client to
    // say it holds it.
    bool give(Client& client, const QString& key, const Json& value)
    {
        auto& given = _history[key.toStdString()];
        given.push_back({ value, nowMs(), std::nullopt });
        const std::size_t at = given.size() - 1;
        const auto reply
            = client.ask(QStringLiteral("answer ") + QString::fromStdString(value.dump()), QStringLiteral("answered "));
        if (!reply)
            return false;
        _history[key.toStdString()][at].heldAt = reply->at;
        return true;
    }

    QString randomText(int length)
    {
        // Starts with a letter: an answer of blanks alone does not count as one.
        static const QString letters = QStringLiteral("abcdefghijklmnopqrstuvwxyz éèà0123456789()=+");
        QString text;
        for (int i = 0; i < length; ++i)
            text += letters.at(pick(0, i == 0 ? 25 : int(letters.size()) - 1));
        return text;
    }

    // Answers up to `questions` questions from the shown one on, typed a character at a time
    // with the pauses of someone typing, and moves on after each. False when the client died.
    bool typeAnswers(Client& client, int questions)
    {
        for (int done = 0; done < questions; ++done) {
            const auto shown = shownQuestion(client);
            if (!shown)
                return false;
            if (shown->type == QLatin1String("matching")) {
                Json pairs = Json::object();
                for (int pair = pick(1, 3); pair > 0; --pair) {
                    pairs[randomText(4).toStdString()] = randomText(6).toStdString();
                    if (!give(client, shown->key, pairs))
                        return false;
                    pause(pick(30, 200));
                }
            } else {
                const QString text = randomText(pick(3, 18));
                for (qsizetype typed = 1; typed <= text.size(); ++typed) {
                    if (!give(client, shown->key, Json(text.left(typed).toStdString())))
                        return false;
                    pause(pick(15, 90));
                }
            }
            if (shown->index + 1 >= shown->count)
                return true;
            if (!client.ask(QStringLiteral("next"), QStringLiteral("ok next ")))
                return false;
        }
        return true;
    }

    // The latest text given to a question, for one more keystroke.
    std::string lastText(const QString& key)
    {
        const auto found = _history.find(key.toStdString());
        if (found == _history.end() || found->second.empty() || !found->second.back().value.is_string())
            return "a";
        return found->second.back().value.get<std::string>();
    }

    int questionCount(Client& client)
    {
        const auto shown = shownQuestion(client);
        return shown ? shown->count : 0;
    }

    void killAfter(Client& client, int ms)
    {
        QTimer::singleShot(ms, client.context(), [&client] { client.kill(); });
    }

    void noteKill(Client& client, Totals& totals, const QString& when)
    {
        if (!client.killed())
            client.kill();
        ++totals.kills;
        _answerKill = _answerKill ? _answerKill : client.killedAt();
        say(QStringLiteral("  kill %1 at %2 ms of the life").arg(when).arg(*client.killedAt() - client.startedAt()));
    }

    // The life in which answers are given, ending in the scenario's kill.
    bool firstLife(Totals& totals)
    {
        auto client = spawn();
        QString why;
        if (!reachExam(*client, true, why))
            return fail(QStringLiteral("first start: ") + why);
        _reachMs = nowMs() - client->startedAt();
        say(QStringLiteral("  exam open %1 ms after the start").arg(_reachMs));
        const int count = questionCount(*client);
        if (count < 1)
            return fail(QStringLiteral("no question shown"));

        switch (_scenario) {
        case Scenario::Typing:
        case Scenario::StartUp: {
            killAfter(*client, pick(200, 4000));
            typeAnswers(*client, count);
            client->waitForEnd();
            noteKill(*client, totals, QStringLiteral("while typing"));
            break;
        }
        case Scenario::Sync: {
            if (!typeAnswers(*client, pick(1, std::min(count, 3))))
                return fail(QStringLiteral("typing ended before the sync"));
            auto held = std::make_shared<bool>(false);
            const bool beforeServer = chance();
            const int delay = pick(0, 30);
            QPointer<QObject> alive = client->context();
            Client* target = client.get();
            _relay.arm("/api/exam/sync", beforeServer, [held, alive, target, delay, this] {
                *held = true;
                if (alive)
                    killAfter(*target, delay);
            });
            // The sync follows the end of the burst of changes; when an earlier one already took
            // every change, one more keystroke asks for the next.
            for (int nudge = 0; nudge < 5 && !*held && client->alive(); ++nudge) {
                waitUntil([&] { return *held || !client->alive(); }, 5000);
                if (!*held && client->alive()) {
                    const auto shown = shownQuestion(*client);
                    if (shown && shown->type != QLatin1String("matching"))
                        give(*client, shown->key, Json(lastText(shown->key) + "z"));
                }
            }
            client->waitForEnd();
            _relay.disarm();
            if (!*held)
                return fail(QStringLiteral("no sync came"));
            noteKill(*client, totals,
                QStringLiteral("with a sync in flight (%1 the server)")
                    .arg(beforeServer ? QLatin1String("before") : QLatin1String("after")));
            break;
        }
        case Scenario::Termination: {
            // A system shutting down: the client writes, syncs and reports before it goes, so
            // nothing held before the signal may be missing, not even the last keystroke.
            if (!typeAnswers(*client, pick(1, std::min(count, 3))))
                return fail(QStringLiteral("typing ended before the termination"));
            _safeAgeMs = 0;
            if (const QString ending = client->terminate(kTerminationLimitMs); !ending.isEmpty())
                return fail(ending);
            noteKill(*client, totals, QStringLiteral("by SIGTERM"));
            say(QStringLiteral("  ended by itself %1 ms after SIGTERM").arg(nowMs() - *client->killedAt()));
            const std::optional<Json> attempt = attemptOnServer();
            if (!attempt || !attempt->is_object())
                return fail(QStringLiteral("the server holds no attempt after the termination"));
            check(attempt->at("answers"), QStringLiteral("on the server after SIGTERM"));
            if (!serverHeardTheSessionEnd(attempt->value("submissionId", Json()).get<std::string>()))
                return fail(QStringLiteral("the server heard of no session end"));
            break;
        }
        case Scenario::Submission: {
            if (!typeAnswers(*client, pick(1, count)))
                return fail(QStringLiteral("typing ended before the submission"));
            pause(pick(0, 700));
            const bool relayed = chance();
            const bool beforeServer = chance();
            const int delay = relayed ? pick(0, 30) : pick(0, 400);
            QPointer<QObject> alive = client->context();
            Client* target = client.get();
            if (relayed)
                _relay.arm("/api/exam/submit", beforeServer, [alive, target, delay, this] {
                    if (alive)
                        killAfter(*target, delay);
                });
            client->send(QStringLiteral("submit"));
            if (!relayed)
                killAfter(*client, delay);
            client->waitForEnd();
            _relay.disarm();
            if (!client->killed())
                return fail(QStringLiteral("the submission never reached the server"));
            noteKill(*client, totals,
                relayed ? QStringLiteral("with the submission in flight (%1 the server)")
                              .arg(beforeServer ? QLatin1String("before") : QLatin1String("after"))
                        : QStringLiteral("%1 ms after the finish control").arg(delay));
            break;
        }
        }
        return true;
    }

    // A life killed at a random moment of its start-up, before or while it resumes the exam.
    void startUpLife(Totals& totals)
    {
        auto client = spawn();
        killAfter(*client, pick(0, int(_reachMs * 11 / 10)));
        QString why;
        reachExam(*client, false, why);
        client->waitForEnd();
        noteKill(*client, totals, QStringLiteral("during start-up"));
    }

    bool serverHeardTheSessionEnd(const std::string& submissionId)
    {
        const korvane::test::Reply state = _server.get("/dev/state");
        if (state.status != 200 || !state.body.is_object())
            return false;
        const Json& violations = state.body.at("violations");
        return std::any_of(violations.begin(), violations.end(), [&](const Json& violation) {
            return violation.at("submissionId") == submissionId && violation.at("type") == "session_end";
        });
    }

    std::optional<Json> attemptOnServer()
    {
        const korvane::test::Reply state = _server.get("/dev/state");
        if (state.status != 200 || !state.body.is_object())
            return std::nullopt;
        for (const Json& attempt : state.body.at("attempts")) {
            if (attempt.at("userId") == _userId && attempt.at("examId") == _exam.id)
                return attempt;
        }
        return Json();
    }

    // Every answer held at least _safeAgeMs before the first kill must be there, with its value
    // or one given after it.
    void check(const Json& answers, const QString& where)
    {
        const qint64 limit = _answerKill.value_or(nowMs()) - _safeAgeMs;
        for (const auto& [key, given] : _history) {
            std::optional<std::size_t> safe;
            for (std::size_t i = 0; i < given.size(); ++i) {
                if (given[i].heldAt && *given[i].heldAt <= limit)
                    safe = i;
            }
            const bool present = answers.is_object() && answers.contains(key);
            const auto allowedFrom = [&](std::size_t first) {
                for (std::size_t i = first; i < given.size(); ++i) {
                    if (given[i].value == answers.at(key))
                        return true;
                }
                return false;
            };
            // Nothing to keep: whatever the question holds, from a later keystroke or from its own
            // view (the code editor reports its starting code), loses nothing.
            if (!safe)
                continue;
            ++_checked;
            if (!present || !allowedFrom(*safe)) {
                ++_lost;
                say(QStringLiteral("  LOST %1: question %2 should hold %3 (held %4 ms before the kill), holds %5")
                        .arg(where, QString::fromStdString(key), QString::fromStdString(given[*safe].value.dump()))
                        .arg(*_answerKill - *given[*safe].heldAt)
                        .arg(present ? QString::fromStdString(answers.at(key).dump()) : QStringLiteral("nothing")));
            }
        }
    }

    // After the kills: the resumed exam holds the answers and submits them, or the submission
    // that was in flight had already reached the server with them.
    bool verify(Totals&)
    {
        const std::optional<Json> before = attemptOnServer();
        if (!before)
            return fail(QStringLiteral("the server state could not be read"));
        if (before->is_object() && before->at("status") == "submitted") {
            check(before->at("answers"), QStringLiteral("on the server after the submission"));
            return report(QStringLiteral("submitted before the kill"));
        }

        auto client = spawn();
        QString why;
        // An attempt the server never saw starts as a new exam, with its rules.
        if (!reachExam(*client, !before->is_object(), why))
            return fail(QStringLiteral("resuming: ") + why);
        const auto reply = client->ask(QStringLiteral("answers"), QStringLiteral("answers "));
        if (!reply)
            return fail(QStringLiteral("the resumed exam did not report its answers"));
        const Json resumed = Json::parse(reply->text.mid(8).toStdString(), nullptr, false);
        check(resumed, QStringLiteral("in the resumed exam"));

        const std::size_t from = client->mark();
        client->send(QStringLiteral("submit"));
        const auto dialog = client->waitFor(QStringLiteral("dialog "), from, kStepTimeoutMs);
        if (!dialog || dialog->text != QLatin1String("dialog Soumis"))
            return fail(QStringLiteral("the resumed exam was not submitted: ") + (dialog ? dialog->text : QString()));
        client->kill();
        const std::optional<Json> after = attemptOnServer();
        if (!after || !after->is_object() || after->at("status") != "submitted")
            return fail(QStringLiteral("the server does not hold the submission"));
        // Every answer the resumed exam held reached the server as it was. A code question shown
        // since may have added its starting code: that is no loss.
        const Json& stored = after->at("answers");
        const Json held = resumed.is_object() ? resumed : Json::object();
        for (const auto& [key, value] : held.items()) {
            if (!stored.is_object() || !stored.contains(key) || stored.at(key) != value) {
                ++_lost;
                say(QStringLiteral("  LOST on the server: question %1 held %2 in the resumed exam, %3 after the "
                                   "submission")
                        .arg(QString::fromStdString(key), QString::fromStdString(value.dump()),
                            stored.is_object() && stored.contains(key) ? QString::fromStdString(stored.at(key).dump())
                                                                       : QStringLiteral("nothing")));
            }
        }
        check(after->at("answers"), QStringLiteral("on the server after the submission"));
        return report(QStringLiteral("resumed and submitted"));
    }

    bool report(const QString& outcome)
    {
        say(QStringLiteral("  %1: answers checked %2, lost %3").arg(outcome).arg(_checked).arg(_lost));
        return true;
    }

    ServerProcess& _server;
    Relay& _relay;
    int _index;
    quint64 _seed;
    std::mt19937_64 _random;
    QString _dir;
    Scenario _scenario = Scenario::Typing;
    ExamChoice _exam {};
    QString _email;
    Json _userId;
    qint64 _reachMs = 0;
    std::optional<qint64> _answerKill;
    std::map<std::string, std::vector<Given>> _history;
    int _checked = 0;
    int _lost = 0;
    qint64 _safeAgeMs = kSafeAgeMs;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    harnessClock();
    QTemporaryDir root;
    if (!root.isValid()) {
        say(QStringLiteral("no temporary folder"));
        return 1;
    }
    ServerProcess server(root.filePath(QStringLiteral("server")), root.filePath(QStringLiteral("server.log")));
    if (!server.start()) {
        say(QStringLiteral("the development server did not start: ") + server.error());
        return 1;
    }
    Relay relay(server.port());

    bool replay = false;
    const quint64 replaySeed = qEnvironmentVariable("KORVANE_KILL_SEED").toULongLong(&replay);
    bool counted = false;
    const int wanted = qEnvironmentVariableIntValue("KORVANE_KILLS", &counted);
    const int kills = replay ? 1 : (counted && wanted > 0 ? wanted : 20);
    const quint64 base = replay ? replaySeed : std::random_device {}() % 1000000000ULL;

    Totals totals;
    // Runs that fail before their kill would never end the loop: they are bounded too.
    for (int index = 0; totals.kills < kills && index < kills * 2 && (!replay || index == 0); ++index) {
        Run run(server, relay, root.path(), index, base + quint64(index));
        if (!run.execute(totals))
            ++totals.failedRuns;
        totals.checked += run.checked();
        totals.lost += run.lost();
    }

    say(QStringLiteral("kills %1, answers checked %2, lost %3, failed runs %4")
            .arg(totals.kills)
            .arg(totals.checked)
            .arg(totals.lost)
            .arg(totals.failedRuns));
    if (totals.lost > 0 || totals.failedRuns > 0) {
        say(QStringLiteral("server console:\n") + server.log().right(4000));
        return 1;
    }
    return 0;
}
