// One running exam of 200 questions with long formatted statements, drawn offscreen, for
// whole-process figures: the time from pressing "next" on an answered question to the frame
// that shows the next one, the resident memory once every question has been shown, and the CPU
// time the idle exam takes (the countdown, the integrity tick and the background sync).
// bench/exam_figures drives it over several runs.
//   exam_probe --idle-seconds N
//   exam_probe --hold      shows the first question and stays until ended, for bench/side_by_side
//   exam_probe --typing essay|code --answer-file PATH [--caret N]
//                          the exam, answered up to a scenario or a coding question holding the
//                          file's text as its stored answer, its field focused with the caret at
//                          the end or at N; prints the field's place in the window and stays, for
//                          bench/typing_latency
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
#include <QFile>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickItem>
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

// Every type of question in turn.
Json examData()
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
        Json { { "type", "tracing" },
            { "options",
                Json { { "code", "x = 2\nfor i in range(3):\n    x = x * i\nprint(x)\n" },
                    { "choices", Json::array({ "0", "2", "6", "12" }) } } } },
        Json { { "type", "scenario" },
            { "options",
                Json { { "scenario", "Le serveur DHCP du site tombe en panne un lundi matin." },
                    { "sub_question", "Que constatent les postes, et dans quel ordre ?" } } } },
    });
    const Json questions = bench::questionsOfKinds(kinds, kQuestions);
    return Json { { "submissionId", "bench-submission" }, { "remainingSeconds", 7200 },
        { "exam", Json { { "title", "Reseaux et services" } } }, { "questions", questions },
        { "savedAnswers", Json::object() } };
}

constexpr int kLongAnswerId = kQuestions;

// The same exam, one of its questions holding a long answer: an essay in a scenario's field, or
// code. The probe answers its way to it, as the student did.
Json typingExamData(const QString& kind, const QString& answer)
{
    Json exam = examData();
    Json& question = exam["questions"][std::size_t(kLongAnswerId - 1)];
    question = kind == QLatin1String("code")
        ? Json { { "type", "coding" },
              { "options", Json { { "template", "def f(x):\n    return x\n" }, { "language", "python" } } } }
        : Json { { "type", "scenario" },
              { "options",
                  Json { { "scenario", "<p>Le routeur de l'agence filtre le trafic entre les VLAN.</p>" },
                      { "sub_question", "Expliquez ce qui change lorsque le bail DHCP expire." } } } };
    question["id"] = kLongAnswerId;
    question["text"] = "<p>R&eacute;digez votre r&eacute;ponse.</p>";
    exam["savedAnswers"] = Json { { std::to_string(kLongAnswerId), answer.toStdString() } };
    return exam;
}

QQuickItem* itemNamed(QQuickItem* item, const QString& name)
{
    if (item->objectName() == name)
        return item;
    for (QQuickItem* child : item->childItems()) {
        if (QQuickItem* found = itemNamed(child, name))
            return found;
    }
    return nullptr;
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
    const QString typing = argumentAfter(QGuiApplication::arguments(), QStringLiteral("--typing"));
    QFile answerFile(argumentAfter(QGuiApplication::arguments(), QStringLiteral("--answer-file")));
    if (!typing.isEmpty() && !answerFile.open(QIODevice::ReadOnly))
        return 2;
    const Json payload
        = typing.isEmpty() ? examData() : typingExamData(typing, QString::fromUtf8(answerFile.readAll()));
    ExamScreenState state(services, readExamPayload(payload), QStringLiteral("Salma Benali"));
    state.start();
    // The questions before the long answer's, in the exam's order, are answered on the way to it.
    while (!typing.isEmpty() && state.currentQuestion().key != QString::number(kLongAnswerId)) {
        if (state.onLastQuestion())
            return 4;
        const bool matching = state.currentQuestion().type == QLatin1String("matching");
        state.recordAnswerJson(matching ? Json { { "DHCP", "adresse" } } : Json("reponse"));
        state.goToNextQuestion();
    }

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
    if (!typing.isEmpty()) {
        const QString name
            = typing == QLatin1String("code") ? QStringLiteral("codeField") : QStringLiteral("answerField");
        const QString caret = argumentAfter(QGuiApplication::arguments(), QStringLiteral("--caret"));
        // The answer's view is made once the screen is shown: the field is looked for until it is.
        auto* lookup = new QTimer(view);
        lookup->setInterval(100);
        QObject::connect(lookup, &QTimer::timeout, view, [=] {
            QQuickItem* field = itemNamed(view->contentItem(), name);
            if (!field)
                return;
            lookup->stop();
            field->forceActiveFocus();
            if (!caret.isEmpty())
                field->setProperty("cursorPosition", caret.toInt());
            // The bench tells the field's own repaints from the countdown's by where they fall.
            QTimer::singleShot(500, field, [field] {
                QRectF place = field->mapRectToScene(field->boundingRect());
                // Where it shows: inside every ancestor that clips it, and inside the window.
                for (QQuickItem* clip = field->parentItem(); clip; clip = clip->parentItem()) {
                    if (clip->clip())
                        place &= clip->mapRectToScene(clip->boundingRect());
                }
                place &= QRectF(QPointF(), field->window()->size());
                std::printf("field-rect %d %d %d %d\n", int(place.x()), int(place.y()), int(place.width()),
                    int(place.height()));
                std::fflush(stdout);
            });
        });
        lookup->start();
        return QGuiApplication::exec();
    }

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
