#pragma once

#include "screens/screen_services.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <chrono>

namespace korvane {

// The start-up screen: migrates what older versions stored, restores the stored sign-in when
// the server still accepts it, asks whether an update is required, then routes to the
// sign-in screen or the hub after a pause. Its lifetime is the screen's: once it is destroyed,
// every pending step stops.
class SplashScreenController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the navigator")
    Q_PROPERTY(bool signedIn READ signedIn NOTIFY signedInChanged FINAL)
    Q_PROPERTY(State state READ state NOTIFY stateChanged FINAL)
    Q_PROPERTY(int logoAnimationMs READ logoAnimationMs CONSTANT FINAL)

public:
    enum class State { Checking, Waiting, UpdateRequired, Routed };
    Q_ENUM(State)

    static inline const QString lastVersionKey = QStringLiteral("_last_version");
    // The version whose first start drops the stored sign-in once.
    static inline const QString signOutVersion = QStringLiteral("1.1.1");
    // Drafts untouched this long belong to attempts long over: they leave the shared computer.
    static constexpr std::chrono::days staleDraftAge { 30 };

    explicit SplashScreenController(ScreenServices services, QObject* parent = nullptr);

    // Runs the checks; called once when the screen is created.
    void start();

    [[nodiscard]] bool signedIn() const { return _signedIn; }
    [[nodiscard]] State state() const { return _state; }
    [[nodiscard]] int logoAnimationMs() const { return int(_services.timings.logoAnimation.count()); }

signals:
    void signedInChanged();
    void stateChanged();

private:
    QCoro::Task<> _bootstrap();
    QCoro::Task<> _cleanUpLocalState();
    QCoro::Task<> _performVersionMigration();
    QCoro::Task<> _checkLoginStatus();
    QCoro::Task<bool> _checkForcedUpdate();
    void _route();
    void setSignedIn(bool signedIn);
    void setState(State state);

    ScreenServices _services;
    bool _signedIn = false;
    State _state = State::Checking;
    QTimer _navigationTimer;
};

} // namespace korvane
