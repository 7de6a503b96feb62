#include "screens/guidelines/exam_guidelines_controller.h"

#include <algorithm>

namespace korvane {

const QStringList ExamGuidelinesController::avoidRules {
    QStringLiteral("Ne quittez pas Korvane pendant toute l\u2019\u00e9valuation."),
    QStringLiteral("Ne r\u00e9duisez pas la fen\u00eatre et ne quittez pas le mode plein \u00e9cran."),
    QStringLiteral("N\u2019essayez pas de faire de capture d\u2019\u00e9cran."),
    QStringLiteral("Branchez votre PC au secteur."),
    QStringLiteral("Activez le mode Ne pas d\u00e9ranger."),
};

const QStringList ExamGuidelinesController::consequences {
    QStringLiteral("1re violation : avertissement."),
    QStringLiteral("2e violation : arr\u00eat imm\u00e9diat de l\u2019examen."),
};

namespace {

// The lines in typing order: the rules, then the consequences.
int lineCount()
{
    return static_cast<int>(
        ExamGuidelinesController::avoidRules.size() + ExamGuidelinesController::consequences.size());
}

const QString& fullLine(int index)
{
    const int rules = static_cast<int>(ExamGuidelinesController::avoidRules.size());
    return index < rules ? ExamGuidelinesController::avoidRules.at(index)
                         : ExamGuidelinesController::consequences.at(index - rules);
}

int totalCharacters()
{
    int total = 0;
    for (int index = 0; index < lineCount(); ++index)
        total += static_cast<int>(fullLine(index).size());
    return total;
}

} // namespace

ExamGuidelinesController::ExamGuidelinesController(QString examTitle, const Timings& timings, QObject* parent)
    : QObject(parent)
    , _examTitle(std::move(examTitle))
    , _typedAvoidRules(static_cast<int>(avoidRules.size()))
    , _typedConsequences(static_cast<int>(consequences.size()))
    , _secondsLeft(static_cast<int>(timings.guidelineCountdown.count() / 1000))
{
    _countdown.setInterval(timings.examTick);
    connect(&_countdown, &QTimer::timeout, this, &ExamGuidelinesController::countdownTick);
    _typewriter.setInterval(typewriterPeriod(totalCharacters(), timings.typewriterBudget));
    connect(&_typewriter, &QTimer::timeout, this, &ExamGuidelinesController::typewriterTick);
}

void ExamGuidelinesController::start()
{
    _countdown.start();
    _typewriter.start();
}

int ExamGuidelinesController::typewriterPeriod(int characters, std::chrono::milliseconds budget)
{
    if (characters <= 0)
        return 35;
    return std::clamp(static_cast<int>(budget.count() / characters), 18, 45);
}

void ExamGuidelinesController::countdownTick()
{
    if (_closed)
        return;
    if (_secondsLeft > 0) {
        --_secondsLeft;
        emit secondsLeftChanged();
    } else {
        _countdown.stop();
    }
}

void ExamGuidelinesController::typewriterTick()
{
    if (_closed)
        return;
    if (_lineIndex >= lineCount()) {
        _typewriter.stop();
        return;
    }
    const QString& line = fullLine(_lineIndex);
    if (_typedCharacters < line.size()) {
        ++_typedCharacters;
        const int rules = static_cast<int>(avoidRules.size());
        QStringList& group = _lineIndex < rules ? _typedAvoidRules : _typedConsequences;
        group[_lineIndex < rules ? _lineIndex : _lineIndex - rules] = line.left(_typedCharacters);
    } else {
        ++_lineIndex;
        _typedCharacters = 0;
        if (_lineIndex >= lineCount())
            _typewriter.stop();
    }
    emit typingChanged();
}

bool ExamGuidelinesController::_isActiveLine(bool consequence, int index) const
{
    if (_lineIndex >= lineCount())
        return false;
    const int rules = static_cast<int>(avoidRules.size());
    return consequence ? _lineIndex == rules + index : _lineIndex == index;
}

QString ExamGuidelinesController::_buildTypewriterLine(bool active, const QString& typed) const
{
    if (active)
        return typed + QLatin1Char('|');
    return typed.isEmpty() ? QStringLiteral(" ") : typed;
}

QStringList ExamGuidelinesController::avoidLines() const
{
    QStringList lines;
    for (int index = 0; index < _typedAvoidRules.size(); ++index)
        lines.append(_buildTypewriterLine(_isActiveLine(false, index), _typedAvoidRules.at(index)));
    return lines;
}

QStringList ExamGuidelinesController::consequenceLines() const
{
    QStringList lines;
    for (int index = 0; index < _typedConsequences.size(); ++index)
        lines.append(_buildTypewriterLine(_isActiveLine(true, index), _typedConsequences.at(index)));
    return lines;
}

QString ExamGuidelinesController::acceptLabel() const
{
    if (acceptEnabled())
        return QStringLiteral("J'accepte et je commence");
    return QStringLiteral("J'accepte et je commence (%1s)").arg(_secondsLeft);
}

void ExamGuidelinesController::accept()
{
    if (acceptEnabled())
        _close(true);
}

void ExamGuidelinesController::refuse()
{
    _close(false);
}

void ExamGuidelinesController::_close(bool accepted)
{
    if (_closed)
        return;
    _closed = true;
    _countdown.stop();
    _typewriter.stop();
    emit finished(accepted);
}

} // namespace korvane
