/*
 * Passes messages on to the view: show() maps the message's kind to a tone and emits one signal
 * with the text, the tone and the time in milliseconds. It keeps no state and leaves the drawing
 * to whoever listens.
 */
#pragma once

#include "shell/message_bar.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace korvane {

// The floating bar of the main view.
class QmlMessageBar : public QObject, public MessageBar {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the application")

public:
    // The bar's colour follows the kind of the message.
    enum class Tone { Info, Success, Warning, Error };
    Q_ENUM(Tone)

    using QObject::QObject;

    void show(const QString& text, MessageBar::Kind kind, std::chrono::milliseconds duration) override
    {
        emit showMessage(text, toneOf(kind), int(duration.count()));
    }

signals:
    void showMessage(const QString& text, korvane::QmlMessageBar::Tone tone, int durationMs);

private:
    static Tone toneOf(MessageBar::Kind kind)
    {
        switch (kind) {
        case Kind::Success:
            return Tone::Success;
        case Kind::Warning:
            return Tone::Warning;
        case Kind::Error:
            return Tone::Error;
        case Kind::Info:
            // Breaking out instead of returning lets a value outside the four kinds end as Info
            // too.
            break;
        }
        return Tone::Info;
    }
};

} // namespace korvane
