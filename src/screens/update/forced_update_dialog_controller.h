#pragma once

#include "services/update/update_decision.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QVariant>

#include <QtQml/qqmlregistration.h>
#include <functional>

namespace korvane {

class Failure;
class InstallerPipeline;

// The dialog that blocks the client until it is updated: it installs the update (download,
// digest, signature, installer start, then the client ends) or ends the client. It has no other
// way out.
class ForcedUpdateDialogController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the application")

    Q_PROPERTY(bool isDownloading READ isDownloading NOTIFY changed FINAL)
    Q_PROPERTY(double receivedBytes READ receivedBytes NOTIFY changed FINAL)
    Q_PROPERTY(double totalBytes READ totalBytes NOTIFY changed FINAL)
    Q_PROPERTY(QString error READ error NOTIFY changed FINAL)
    // A fraction from 0 to 1, or undefined while the size is unknown (an indeterminate bar).
    Q_PROPERTY(QVariant progress READ progress NOTIFY changed FINAL)
    // "50%", or "" without a known size.
    Q_PROPERTY(QString percentText READ percentText NOTIFY changed FINAL)
    // "50.0 MB / 100.0 MB", or "" without a known size.
    Q_PROPERTY(QString bytesText READ bytesText NOTIFY changed FINAL)
    Q_PROPERTY(QString versionLine READ versionLine CONSTANT FINAL)
    Q_PROPERTY(QString currentVersionLine READ currentVersionLine CONSTANT FINAL)

public:
    // `exitApplication` ends the process with the code given; the dialog calls it with 0.
    ForcedUpdateDialogController(ForcedUpdateRequest request, InstallerPipeline& pipeline,
        std::function<void(int)> exitApplication, QObject* parent = nullptr);

    [[nodiscard]] bool isDownloading() const { return _isDownloading; }
    [[nodiscard]] double receivedBytes() const { return double(_receivedBytes); }
    [[nodiscard]] double totalBytes() const { return double(_totalBytes); }
    [[nodiscard]] QString error() const { return _error; }
    [[nodiscard]] QVariant progress() const;
    [[nodiscard]] QString percentText() const;
    [[nodiscard]] QString bytesText() const;
    [[nodiscard]] QString versionLine() const;
    [[nodiscard]] QString currentVersionLine() const;
    [[nodiscard]] const ForcedUpdateRequest& request() const { return _request; }

    // "Mettre à jour maintenant".
    Q_INVOKABLE void startUpdate() { _startUpdate(); }
    // "Fermer l'application".
    Q_INVOKABLE void closeApplication() { _exitApplication(0); }

    // A fraction of the announced size while downloading, nothing otherwise.
    static std::optional<double> progressOf(bool downloading, qint64 received, qint64 total);
    // Bytes as megabytes with one decimal: "1.5 MB".
    static QString formatBytes(qint64 bytes);

    QCoro::Task<> runUpdate() { return _startUpdate(); }

signals:
    void changed();

private:
    QCoro::Task<> _startUpdate();
    void _updateFailed(const Failure& failure);

    ForcedUpdateRequest _request;
    InstallerPipeline& _pipeline;
    std::function<void(int)> _exitApplication;
    bool _isDownloading = false;
    qint64 _receivedBytes = 0;
    qint64 _totalBytes = 0;
    QString _error;
};

} // namespace korvane
