// One running exam of 200 questions with long formatted statements, drawn offscreen, for
// whole-process figures: the time from pressing "next" on an answered question to the frame
// that shows the next one, the resident memory once every question has been shown, and the CPU
// time the idle exam takes (the countdown, the integrity tick and the background sync).
// bench/exam_figures drives it over several runs.
//   exam_probe --idle-seconds N
//   exam_probe --hold      shows the first question and stays until ended, for bench/side_by_side
// The window, the network and the machine are faked; the server address leads nowhere, so the
// background sync fails quietly as it does offline.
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

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>

#include "screens/screen_plugins.h"
Q_IMPORT_QML_PLUGIN(Korvane_QuestionsPlugin)
Q_IMPORT_QML_PLUGIN(Korvane_WidgetsPlugin)

using namespace korvane;

using korvane::bench::argumentAfter;
using korvane::bench::residentKilobytes;

namespace {

constexpr int kQuestions = 200;

double cpuSeconds()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Statements of a few paragraphs with markup, and every type of question in turn.
Json examData()
{
    std::string statement;
    for (int paragraph = 0; paragraph < 6; ++paragraph)
        statement += "<p>Dans un r&eacute;seau d'entreprise, <b>chaque poste</b> re&ccedil;oit une adresse par DHCP; "
                     "le routeur <i>filtre</i> le trafic entre les VLAN et journalise les refus. Expliquez comment "
                     "le client obtient sa passerelle, puis ce qui change lorsque le bail expire.</p>";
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
        Json { { "type", "tracing" },
            { "options",
                Json { { "code", "x = 2\nfor i in range(3):\n    x = x * i\nprint(x)\n" },
                    { "choices", Json::array({ "0", "2", "6", "12" }) } } } },
        Json { { "type", "scenario" },
            { "options",
                Json { { "scenario", "Le serveur DHCP du site tombe en panne un lundi matin." },
                    { "sub_question", "Que constatent les postes, et dans quel ordre ?" } } } },
    });
    Json questions = Json::array();
    for (int i = 0; i < kQuestions; ++i) {
        Json question = kinds.at(std::size_t(i) % kinds.size());
        question["id"] = i + 1;
        question["text"] = statement;
        questions.push_back(question);
    }
    return Json { { "submissionId", "bench-submission" }, { "remainingSeconds", 7200 },
        { "exam", Json { { "title", "Reseaux et services" } } }, { "questions", questions },
        { "savedAnswers", Json::object() } };
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const int idleSeconds
        = std::max(1, argumentAfter(QGuiApplication::arguments(), QStringLiteral("--idle-seconds")).toInt());

    QTemporaryDir profile;
    SqlitePreferences preferences(profile.filePath(QStringLiteral("preferences.sqlite")));
    FakeSecretStore secrets;
    const Timings timings;
    ApiService api(QUrl(QStringLiteral("http://127.0.0.1:9")), preferences, secrets, timings);
    FakeAppInfo appInfo;
    FakeNavigator navigator;
    FakeDialogPresenter dialogs;
    FakeMessageBar messages;
    FakeUrlOpener urlOpener;
    FakeWindowManager window;
    window.focused = true;
    window.fullScreen = true;
    FakeConnectivity connectivity;
    FakeClipboard clipboard;
    FakeDisplayList displays;
    FakeProctoringHost host;
    FakeScreenCaptureGuard captureGuard;
    ExamServices services { ScreenServices { api, preferences, appInfo, navigator, dialogs, messages, urlOpener,
                                QStringLiteral("support@example.org"), timings, {} },
        window, connectivity, clipboard, displays, host, captureGuard, QCoreApplication::applicationPid() };
    ExamScreenState state(services, readExamPayload(examData()), QStringLiteral("Salma Benali"));
    state.start();

    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    engine.setInitialProperties({ { QStringLiteral("examController"), QVariant::fromValue<QObject*>(&state) } });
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
    auto* view = qobject_cast<QQuickWindow*>(engine.rootObjects().value(0));
    if (!view)
        return 1;
    if (QGuiApplication::arguments().contains(QStringLiteral("--hold")))
        return QGuiApplication::exec();

    QList<double> switches;
    // The same switches by the kind of the question they lead to, for the slowest kind.
    std::map<std::string, QList<double>> switchesByKind;
    std::map<std::string, double> firstByKind;
    std::map<std::string, QList<double>> creationByKind;
    std::string nextKind;
    QElapsedTimer sinceNext;
    int shown = 0;
    const auto switchToNext = [&] {
        if (sinceNext.isValid() || shown >= kQuestions - 1)
            return;
        const bool matching = state.currentQuestion().type == QLatin1String("matching");
        state.recordAnswerJson(matching ? Json { { "DHCP", "adresse" } } : Json("reponse " + std::to_string(shown)));
        ++shown;
        sinceNext.start();
        state.goToNextQuestion();
        nextKind = state.currentQuestion().type.toStdString();
        // The views of the next question are made within the call; the rest is the frame.
        creationByKind[nextKind].append(double(sinceNext.nsecsElapsed()) / 1e6);
    };
    // The student reads the first question before leaving it: the switches start a second after
    // the first frame, once what the screen does as it opens is over.
    QElapsedTimer sinceShown;
    // Each frame after a switch ends one measurement and starts the next switch.
    QObject::connect(view, &QQuickWindow::frameSwapped, view, [&] {
        if (!sinceShown.isValid()) {
            sinceShown.start();
            QTimer::singleShot(1000, view, switchToNext);
            return;
        }
        if (sinceNext.isValid()) {
            const double ms = double(sinceNext.nsecsElapsed()) / 1e6;
            switches.append(ms);
            QList<double>& ofKind = switchesByKind[nextKind];
            if (ofKind.isEmpty())
                firstByKind[nextKind] = ms;
            ofKind.append(ms);
            sinceNext.invalidate();
        }
        if (shown == 0 || shown >= kQuestions - 1)
            return;
        QTimer::singleShot(0, view, switchToNext);
    });

    QTimer done;
    done.setInterval(200);
    QObject::connect(&done, &QTimer::timeout, [&] {
        if (shown < kQuestions - 1 || sinceNext.isValid())
            return;
        done.stop();
        std::sort(switches.begin(), switches.end());
        std::printf("switch-median-ms %.3f\n", switches.at(switches.size() / 2));
        std::printf("switch-max-ms %.3f\n", switches.constLast());
        for (auto& [kind, times] : switchesByKind) {
            std::sort(times.begin(), times.end());
            QList<double>& made = creationByKind[kind];
            const double firstMade = made.constFirst();
            std::sort(made.begin(), made.end());
            std::printf("switch-kind %s median-ms %.3f max-ms %.3f first-ms %.3f creation-median-ms %.3f "
                        "creation-first-ms %.3f\n",
                kind.c_str(), times.at(times.size() / 2), times.constLast(), firstByKind[kind],
                made.at(made.size() / 2), firstMade);
        }
        std::printf("exam-rss-kb %lld\n", residentKilobytes());
        std::fflush(stdout);
        const double cpuBefore = cpuSeconds();
        QElapsedTimer wall;
        wall.start();
        QTimer::singleShot(idleSeconds * 1000, [=] {
            const double share = (cpuSeconds() - cpuBefore) / (double(wall.nsecsElapsed()) / 1e9);
            std::printf("idle-cpu-percent %.3f\n", share * 100);
            std::fflush(stdout);
            QGuiApplication::quit();
        });
    });
    done.start();
    return QGuiApplication::exec();
}
