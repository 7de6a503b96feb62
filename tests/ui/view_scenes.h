#pragma once

// Screens and dialogs on screen over their real controllers, fed by a loopback server whose
// records carry a given text in every field a student reads: for tests that look at what the
// views draw (hostile markup, high pixel densities).
#include "support/loopback_peer.h"
#include "utils/json_text.h"
#include "widgets/widget_test_support.h"

#include <memory>

namespace korvane::test {

// One view on screen with what it needs: the parts it uses live longer than the view.
struct Scene {
    std::shared_ptr<void> parts;
    std::unique_ptr<QmlView> view;
    bool ready = true; // what the scene waits for has come
    QQuickWindow* window() const { return view ? view->window : nullptr; }
};

// The application window's size at its start; every scene takes a window size.
inline constexpr QSize kApplicationSize { 1200, 800 };

// A question of `type` whose statement is `text`, with the given options (null for none).
Json questionOf(const char* type, const QString& text, Json options);

// The exam screen on its first (and only) question, under the exam title `text`; a matching
// question's first drop-down list is open.
Scene examScene(const QString& text, const Json& question, QSize size = kApplicationSize);
// The results of an exam: a right, a partly right and a wrong correction card.
Scene resultsScene(const QString& text, QSize size = { 1200, 1600 });
// The evaluations screen listing a new and a completed exam.
Scene examListScene(const QString& text, QSize size = kApplicationSize);
enum class HubDialog { None, Profile, Settings };
// The hub's greeting over a user and an exam list, with one of its dialogs open over it.
Scene hubScene(const QString& text, HubDialog dialog, QSize size = kApplicationSize);
// The exam rules dialog, open, its rules typed out.
Scene guidelinesScene(const QString& text, QSize size = kApplicationSize);
// Both alert dialogs and the message bar, or one dialog and the bar, each with `text` as title
// and message.
enum class Alerts { All, Desktop, Standard };
Scene alertsScene(const QString& text, QSize size = kApplicationSize, Alerts shown = Alerts::All);
// The sign-in screen, or the registration screen, empty.
Scene accountScene(bool registration, QSize size = kApplicationSize);
// The blocking update dialog, idle, offering version 2.0.0.
Scene updateScene(QSize size = kApplicationSize);

// The scenes above with ordinary French texts, by name: each question kind on the exam screen
// ("mcq", "true_false", ...), then "results", "list", "hub", "profile", "settings", "guidelines",
// "alerts", "desktop_alert", "standard_alert", "login", "register" and "update"; in a window of
// `size`, or of the scene's own size (the application's, taller for the results so that every
// card shows) when none is given.
QStringList sceneNames();
QSize defaultSize(const QString& name);
Scene namedScene(const QString& name, QSize size = {});

} // namespace korvane::test
