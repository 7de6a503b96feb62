// A four-hour exam of 200 questions in shortened time: the real controller with its screen drawn
// offscreen, the real preferences file for the local draft, and the real HTTP stack against the
// development server, through a relay the probe can cut to take the network away. Every timer of
// the exam's life runs at its real ratio to the others, `--scale` times faster; the bounds the
// outside world sets (a request's, the vault's, the host's) stay real, since the server and the
// machine do not go faster. The simulated clock is the exam's own countdown: one tick is one
// second. At each simulated hour it prints the heap in use, the resident memory and the CPU time
// the hour took. bench/exam_soak starts the server and prints the table.
// With --idle the student only reads: nothing changes and the network stays, so the CPU time of a
// simulated hour is what the idle exam costs in a real one.
//   exam_soak_probe --api-base URL [--scale N] [--hours H] [--idle] [--no-screen]
#include "platform/fakes/fake_app_info.h"
#include "platform/fakes/fake_clipboard.h"
#include "platform/fakes/fake_connectivity.h"
#include "platform/fakes/fake_display_list.h"
#include "platform/fakes/fake_proctoring_host.h"
#include "platform/fakes/fake_screen_capture_guard.h"
#include "platform/fakes/fake_secret_store.h"
#include "platform/fakes/fake_url_opener.h"
#include "platform/fakes/fake_window_manager.h"
#include "platform/sqlite_preferences.h"
#include "probe_support.h"
#include "screens/exam/exam_screen_state.h"
#include "services/api/api_service.h"
#include "shell/fakes/fake_dialog_presenter.h"
#include "shell/fakes/fake_message_bar.h"
#include "shell/fakes/fake_navigator.h"

#include <QCoro/QCoroTask>
#include <QEventLoop>
#include <QGuiApplication>
#include <QPointer>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

#include <malloc.h>
#include <sys/resource.h>

#include <cstdio>
#include <exception>
#include <optional>

#include "screens/screen_plugins.h"
Q_IMPORT_QML_PLUGIN(Korvane_QuestionsPlugin)
Q_IMPORT_QML_PLUGIN(Korvane_WidgetsPlugin)

using namespace korvane;
using namespace std::chrono_literals;

using korvane::bench::argumentAfter;
using korvane::bench::residentKilobytes;

namespace {

constexpr int kQuestions = 200;
constexpr int kSecondsPerHour = 3600;
// A student changes an answer every few seconds and moves on to the next question every so
// often, so the 200 questions take the four hours.
constexpr int kAnswerEvery = 5;
constexpr int kNextQuestionEvery = 70;
// Three losses of the network (a fourth would end the exam), each a few minutes long.
constexpr int kLossAtMinute[] = { 50, 110, 170 };
constexpr int kLossSeconds = 180;

double cpuSeconds()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The exam's own timers run `scale` times faster; the bounds of the outside world keep theirs.
Timings shortened(int scale)
{
    Timings timings;
    for (Timings::ms* timer : { &timings.examTick, &timings.syncPeriod, &timings.syncAfterChange,
             &timings.draftAfterChange, &timings.syncIdlePoll, &timings.syncBackoffFirst, &timings.syncBackoffLongest,
             &timings.sessionEndWork, &timings.submitRetryFirst })
        *timer = std::max(Timings::ms(1), *timer / scale);
    return timings;
}

// A TCP relay in front of the server: cut, it drops every open connection and every new one, as
// a pulled cable does to the client's sockets.
class CableRelay : public QObject {
public:
    explicit CableRelay(quint16 upstream)
        : _upstream(upstream)
    {
        _server.listen(QHostAddress::LocalHost);
        connect(&_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* client = _server.nextPendingConnection())
                _relay(client);
        });
    }

    [[nodiscard]] quint16 port() const { return _server.serverPort(); }

    void setCut(bool cut)
    {
        _cut = cut;
        if (!cut)
            return;
        for (const QPointer<QTcpSocket>& client : std::exchange(_open, {})) {
            if (client)
                client->abort();
        }
    }

private:
    void _relay(QTcpSocket* client)
    {
        if (_cut) {
            client->abort();
            client->deleteLater();
            return;
        }
        auto* server = new QTcpSocket(client);
        server->connectToHost(QHostAddress::LocalHost, _upstream);
        connect(client, &QTcpSocket::readyRead, server, [=] { server->write(client->readAll()); });
        connect(server, &QTcpSocket::readyRead, client, [=] { client->write(server->readAll()); });
        connect(server, &QTcpSocket::disconnected, client, [=] { client->disconnectFromHost(); });
        connect(client, &QTcpSocket::disconnected, client, [=] { client->deleteLater(); });
        _open.removeAll(nullptr);
        _open.append(client);
    }

    QTcpServer _server;
    quint16 _upstream;
    bool _cut = false;
    QList<QPointer<QTcpSocket>> _open;
};

// Runs a task to its end in a nested event loop, before the exam starts.
template <typename T> T runToEnd(QCoro::Task<T> task)
{
    QEventLoop loop;
    std::optional<T> result;
    std::exception_ptr error;
    const auto drive = [&](QCoro::Task<T> running) -> QCoro::Task<> {
        try {
            result.emplace(co_await std::move(running));
        } catch (...) {
            error = std::current_exception();
        }
        loop.quit();
    };
    QCoro::Task<> driving = drive(std::move(task));
    if (!result && !error)
        loop.exec();
    if (error)
        std::rethrow_exception(error);
    return std::move(*result);
}

// Every type of question the soak answers, in turn.
Json examQuestions()
{
    const Json kinds = Json::array({
        Json { { "type", "mcq" }, { "options", Json::array({ "Vrai routage", "Pont", "Commutation", "NAT" }) } },
        Json { { "type", "true_false" } },
        Json { { "type", "short_answer" } },
        Json { { "type", "coding" },
            { "options", Json { { "template", "def f(x):\n    return x\n" }, { "language", "python" } } } },
        Json { { "type", "matching" },
            { "options",
                Json { { "pairs",
                    Json::array({ Json { { "left", "DHCP" }, { "right", "adresse" } },
                        Json { { "left", "DNS" }, { "right", "nom" } },
                        Json { { "left", "ARP" }, { "right", "MAC" } } }) } } } },
    });
    return bench::questionsOfKinds(kinds, kQuestions);
}

// What the student has written after `edits` changes to the shown question: a text that grows
// a sentence at a time, or a choice among the matches.
Json answerAfter(const ExamScreenState& exam, int edits)
{
    const QString& type = exam.currentQuestion().type;
    if (type == QLatin1String("matching"))
        return edits % 2 ? Json { { "DHCP", "adresse" } } : Json { { "DHCP", "adresse" }, { "DNS", "nom" } };
    if (type == QLatin1String("mcq"))
        return Json(edits % 2 ? "Pont" : "NAT");
    if (type == QLatin1String("true_false"))
        return Json(edits % 2 ? "Vrai" : "Faux");
    std::string text = type == QLatin1String("coding") ? "def f(x):\n" : "";
    for (int sentence = 0; sentence <= edits; ++sentence)
        text += "Le client diffuse une requete DHCP et recoit sa passerelle du serveur. ";
    return Json(text);
}

struct Hour {
    long long heapKb = 0;
    long long residentKb = 0;
    double cpu = 0;
};

Hour sample()
{
    return { static_cast<long long>(mallinfo2().uordblks / 1024), residentKilobytes(), cpuSeconds() };
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const QStringList arguments = QGuiApplication::arguments();
    const QUrl serverAddress(argumentAfter(arguments, QStringLiteral("--api-base")));
    const int scale = std::max(1, argumentAfter(arguments, QStringLiteral("--scale")).toInt());
    const int hours = std::max(1, argumentAfter(arguments, QStringLiteral("--hours")).toInt());
    if (!serverAddress.isValid() || serverAddress.port() <= 0) {
        std::fprintf(stderr, "exam_soak_probe --api-base http://127.0.0.1:PORT [--scale N] [--hours H]\n");
        return 2;
    }
    const bool withScreen = !arguments.contains(QStringLiteral("--no-screen"));
    const bool idle = arguments.contains(QStringLiteral("--idle"));

    CableRelay relay(quint16(serverAddress.port()));
    QUrl relayed = serverAddress;
    relayed.setPort(relay.port());

    QTemporaryDir profile;
    SqlitePreferences preferences(profile.filePath(QStringLiteral("preferences.sqlite")));
    FakeSecretStore secrets;
    const Timings timings = shortened(scale);
    ApiService api(relayed, preferences, secrets, timings);
    const QString name = QStringLiteral("Salma Benali");
    const QString email = QStringLiteral("soak-%1@korvane.test").arg(QCoreApplication::applicationPid());
    ExamPayload payload;
    try {
        runToEnd(api.register_(name, email, QStringLiteral("korvane-soak")));
        payload = runToEnd(api.startExam(Json("algo-bases"), name, email, Json::object()));
    } catch (...) {
        std::fprintf(stderr, "the development server refused the start\n");
        return 1;
    }
    // The server's attempt, with the questions of a long exam: the server keeps whatever
    // answers it is sent for an attempt that runs.
    const Json start { { "submissionId", payload.submissionId.toStdString() },
        { "remainingSeconds", hours * kSecondsPerHour + 600 }, { "exam", Json { { "title", "Reseaux et services" } } },
        { "questions", examQuestions() }, { "savedAnswers", Json::object() } };

    FakeAppInfo appInfo;
    FakeNavigator navigator;
    FakeDialogPresenter dialogs;
    FakeMessageBar messages;
    FakeUrlOpener urlOpener;
    FakeWindowManager window;
    window.focused = true;
    window.fullScreen = true;
    window.alwaysOnTop = true;
    FakeConnectivity connectivity;
    FakeClipboard clipboard;
    FakeDisplayList displays;
    FakeProctoringHost host;
    FakeScreenCaptureGuard captureGuard;
    ExamServices services { ScreenServices { api, preferences, appInfo, navigator, dialogs, messages, urlOpener,
                                QStringLiteral("support@example.org"), timings, {} },
        window, connectivity, clipboard, displays, host, captureGuard, QCoreApplication::applicationPid() };
    ExamScreenState exam(services, readExamPayload(start), name);
    exam.start();

    QQmlApplicationEngine engine;
    if (withScreen) {
        engine.addImportPath(QStringLiteral("qrc:/"));
        engine.setInitialProperties({ { QStringLiteral("examController"), QVariant::fromValue<QObject*>(&exam) } });
        engine.loadData(R"(
import QtQuick
import Korvane.Screens.Exam
Window {
    required property QtObject examController
    width: 1200
    height: 800
    visible: true
    ExamScreen { anchors.fill: parent; controller: examController }
}
)");
        if (engine.rootObjects().isEmpty())
            return 1;
    }

    int accepted = 0;
    QObject::connect(&exam.syncPipeline(), &ExamSyncPipeline::syncAccepted, [&] { ++accepted; });
    int elapsed = 0;
    int edits = 0;
    int changes = 0;
    int hourStartTicks = 0;
    int hourStartAccepted = 0;
    int hourStartChanges = 0;
    Hour last = sample();
    std::printf("scale %d, screen %s, questions %d%s\n", scale, withScreen ? "drawn offscreen" : "none", kQuestions,
        idle ? ", idle" : "");
    std::printf("hour heap-kb rss-kb cpu-s ticks syncs-accepted changes offline\n");
    std::printf("0 %lld %lld 0.000 0 0 0 0\n", last.heapKb, last.residentKb);
    std::fflush(stdout);
    QObject::connect(&exam, &ExamScreenState::remainingSecondsChanged, [&] {
        ++elapsed;
        for (const int minute : kLossAtMinute) {
            if (idle)
                break;
            if (elapsed == minute * 60) {
                relay.setCut(true);
                connectivity.report({ ConnectionKind::None });
            } else if (elapsed == minute * 60 + kLossSeconds) {
                relay.setCut(false);
                connectivity.report({ ConnectionKind::Wifi });
            }
        }
        if (!idle && elapsed % kAnswerEvery == 0) {
            exam.recordAnswerJson(answerAfter(exam, edits++));
            ++changes;
        }
        if (!idle && elapsed % kNextQuestionEvery == 0 && !exam.onLastQuestion()) {
            exam.goToNextQuestion();
            edits = 0;
        }
        if (elapsed % kSecondsPerHour != 0)
            return;
        const Hour now = sample();
        const int ticks = exam.integrityMonitor().ticks();
        std::printf("%d %lld %lld %.3f %d %d %d %d\n", elapsed / kSecondsPerHour, now.heapKb, now.residentKb,
            now.cpu - last.cpu, ticks - hourStartTicks, accepted - hourStartAccepted, changes - hourStartChanges,
            exam.networkStrikes());
        std::fflush(stdout);
        last = now;
        hourStartTicks = ticks;
        hourStartAccepted = accepted;
        hourStartChanges = changes;
        if (elapsed >= hours * kSecondsPerHour)
            QTimer::singleShot(0, &app, &QGuiApplication::quit);
    });
    const int code = QGuiApplication::exec();
    // The exam is left running: the screen closes as a crash would leave it, its draft on disk.
    std::printf("finished %s\n", exam.examFinished() ? "yes" : "no");
    return code;
}
