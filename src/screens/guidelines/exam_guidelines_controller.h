#pragma once

#include "utils/timings.h"

#include <QObject>
#include <QStringList>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

namespace korvane {

// The exam room's rules before a new exam starts: typed out line by line, with the accept
// button held back by a countdown so the rules are on screen before anyone can accept them.
class ExamGuidelinesController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the dialog presenter")

    Q_PROPERTY(QString examTitle READ examTitle CONSTANT FINAL)
    // What each line shows now: its typed part, "|" after it on the line being typed, and a
    // single blank before anything is typed so that every line keeps its height.
    Q_PROPERTY(QStringList avoidLines READ avoidLines NOTIFY typingChanged FINAL)
    Q_PROPERTY(QStringList consequenceLines READ consequenceLines NOTIFY typingChanged FINAL)
    // The rules in full, for what reads them without waiting for the typewriter.
    Q_PROPERTY(QStringList avoidRules READ avoidRules CONSTANT FINAL)
    Q_PROPERTY(QStringList consequenceRules READ consequences CONSTANT FINAL)
    Q_PROPERTY(int secondsLeft READ secondsLeft NOTIFY secondsLeftChanged FINAL)
    Q_PROPERTY(bool acceptEnabled READ acceptEnabled NOTIFY secondsLeftChanged FINAL)
    Q_PROPERTY(QString acceptLabel READ acceptLabel NOTIFY secondsLeftChanged FINAL)

public:
    // In the language installed when asked.
    static QStringList avoidRules();
    static QStringList consequences();

    ExamGuidelinesController(QString examTitle, const Timings& timings, QObject* parent = nullptr);

    // Starts the countdown, then the typewriter.
    void start();

    [[nodiscard]] QString examTitle() const { return _examTitle; }
    [[nodiscard]] QStringList avoidLines() const;
    [[nodiscard]] QStringList consequenceLines() const;
    [[nodiscard]] int secondsLeft() const { return _secondsLeft; }
    [[nodiscard]] bool acceptEnabled() const { return _secondsLeft == 0; }
    [[nodiscard]] QString acceptLabel() const;
    [[nodiscard]] bool isTyping() const { return _typewriter.isActive(); }
    [[nodiscard]] int typewriterPeriodMs() const { return static_cast<int>(_typewriter.interval()); }

    // The tick of each timer, public so a test can step them.
    void countdownTick();
    void typewriterTick();

    // One tick per character, spread over the budget, but never faster than 18 ms nor slower
    // than 45 ms a character.
    static int typewriterPeriod(int characters, std::chrono::milliseconds budget);

    // The dialog closes with true only through the enabled accept button.
    Q_INVOKABLE void accept();
    Q_INVOKABLE void refuse();

signals:
    void typingChanged();
    void secondsLeftChanged();
    void finished(bool accepted);

private:
    [[nodiscard]] bool _isActiveLine(bool consequence, int index) const;
    [[nodiscard]] QString _buildTypewriterLine(bool active, const QString& typed) const;
    void _close(bool accepted);

    QString _examTitle;
    // Every line to type, the rules then the consequences, in the language of the moment it opened.
    QStringList _lines;
    QStringList _typedAvoidRules;
    QStringList _typedConsequences;
    int _lineIndex = 0;
    int _typedCharacters = 0;
    int _secondsLeft = 10;
    bool _closed = false;
    QTimer _countdown;
    QTimer _typewriter;
};

} // namespace korvane
