#include "screens/guidelines/exam_guidelines_controller.h"

#include <QCoreApplication>

#include <algorithm>
#include <iterator>
#include <span>

namespace korvane {

namespace {

const char* const kAvoidRules[] = {
    QT_TRANSLATE_NOOP("korvane::ExamGuidelinesController", "Ne quittez pas Korvane pendant toute l’évaluation."),
    QT_TRANSLATE_NOOP(
        "korvane::ExamGuidelinesController", "Ne réduisez pas la fenêtre et ne quittez pas le mode plein écran."),
    QT_TRANSLATE_NOOP("korvane::ExamGuidelinesController", "N’essayez pas de faire de capture d’écran."),
    QT_TRANSLATE_NOOP("korvane::ExamGuidelinesController", "Branchez votre PC au secteur."),
    QT_TRANSLATE_NOOP("korvane::ExamGuidelinesController", "Activez le mode Ne pas déranger."),
};

const char* const kConsequences[] = {
    QT_TRANSLATE_NOOP("korvane::ExamGuidelinesController", "1re violation : avertissement."),
    QT_TRANSLATE_NOOP("korvane::ExamGuidelinesController", "2e violation : arrêt immédiat de l’examen."),
};

constexpr int kAvoidRuleCount = static_cast<int>(std::size(kAvoidRules));

QStringList translated(std::span<const char* const> texts)
{
    QStringList lines;
    for (const char* text : texts)
        lines.append(QCoreApplication::translate("korvane::ExamGuidelinesController", text));
    return lines;
}

int totalCharacters(const QStringList& lines)
{
    int total = 0;
    for (const QString& line : lines)
        total += static_cast<int>(line.size());
    return total;
}

} // namespace

QStringList ExamGuidelinesController::avoidRules()
{
    return translated(kAvoidRules);
}

QStringList ExamGuidelinesController::consequences()
{
    return translated(kConsequences);
}

ExamGuidelinesController::ExamGuidelinesController(QString examTitle, const Timings& timings, QObject* parent)
    : QObject(parent)
    , _examTitle(std::move(examTitle))
    , _lines(avoidRules() + consequences())
    , _typedAvoidRules(kAvoidRuleCount)
    , _typedConsequences(static_cast<int>(std::size(kConsequences)))
    , _secondsLeft(static_cast<int>(timings.guidelineCountdown.count() / 1000))
{
    _countdown.setInterval(timings.examTick);
    connect(&_countdown, &QTimer::timeout, this, &ExamGuidelinesController::countdownTick);
    _typewriter.setInterval(typewriterPeriod(totalCharacters(_lines), timings.typewriterBudget));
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
    if (_lineIndex >= _lines.size()) {
        _typewriter.stop();
        return;
    }
    const QString& line = _lines.at(_lineIndex);
    if (_typedCharacters < line.size()) {
        ++_typedCharacters;
        const int rules = kAvoidRuleCount;
        QStringList& group = _lineIndex < rules ? _typedAvoidRules : _typedConsequences;
        group[_lineIndex < rules ? _lineIndex : _lineIndex - rules] = line.left(_typedCharacters);
    } else {
        ++_lineIndex;
        _typedCharacters = 0;
        if (_lineIndex >= _lines.size())
            _typewriter.stop();
    }
    emit typingChanged();
}

bool ExamGuidelinesController::_isActiveLine(bool consequence, int index) const
{
    if (_lineIndex >= _lines.size())
        return false;
    const int rules = kAvoidRuleCount;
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
        return tr("J'accepte et je commence");
    return tr("J'accepte et je commence (%1s)").arg(_secondsLeft);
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
