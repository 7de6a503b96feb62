#pragma once

#include "screens/results/results_tone.h"
#include "services/api/exam_results.h"
#include "utils/json_text.h"

#include <QList>
#include <QObject>
#include <QString>

#include <optional>

namespace korvane {

// What the correction card of one question shows, decided from the correction the results hold.
// The QML cards only lay out what is decided here.

// The verdict's icon, by its name in the bundled icon set; its colours are the view's
// (CorrectionPalette.qml).
QString correctionIcon(ResultsTone::Verdict verdict);

// "Correcte", "Partiellement correcte", "Incorrecte": what a screen reader says of the card.
QString correctionStateLabel(ResultsTone::Verdict verdict);

// How an answer section's body is drawn.
enum class AnswerBodyKind {
    Empty, // "(Aucune reponse)" in the tinted box
    Code, // numbered, selectable code block
    Matching, // one line per pair, in the tinted box
    Plain, // a matching answer that is not a usable object: its raw text, never read as markup
    Formatted, // formatted text (plain or markup) in the tinted box
};

// One pair of a matching answer, as the card lists it.
struct MatchingEntry {
    Q_GADGET
    Q_PROPERTY(QString key MEMBER key FINAL)
    Q_PROPERTY(QString value MEMBER value FINAL)
    Q_PROPERTY(QString styledLine READ styledLine FINAL)

public:
    QString key;
    QString value;
    bool operator==(const MatchingEntry&) const = default;
    // The pair as one line of styled text, the item in bold: both texts escaped, their line
    // breaks kept.
    [[nodiscard]] QString styledLine() const;
};

// One labelled answer of a card: "Code initial", "Votre reponse" or "Reponse correcte".
struct AnswerSection {
    Q_GADGET
    Q_PROPERTY(QString label MEMBER label FINAL)
    // The label's and the tinted box's colour: a ResultsTone::Answer.
    Q_PROPERTY(int tone READ toneValue FINAL)
    // "empty", "code", "matching", "plain" or "formatted": which body the view draws.
    Q_PROPERTY(QString kind READ kindName FINAL)
    Q_PROPERTY(QString text MEMBER text FINAL)
    Q_PROPERTY(int lineCount MEMBER lineCount FINAL)
    Q_PROPERTY(QList<int> lineStarts MEMBER lineStarts FINAL)
    Q_PROPERTY(QList<MatchingEntry> entries MEMBER entries FINAL)
    // What a screen reader reads for the body: the words, without markup.
    Q_PROPERTY(QString accessibleDescription READ accessibleDescription FINAL)

public:
    QString label;
    ResultsTone::Answer tone = ResultsTone::Answer::Student;
    AnswerBodyKind kind = AnswerBodyKind::Empty;
    // The shown text: "(Aucune reponse)" for an empty body, the code for a code block (with "\r\n"
    // made "\n" so positions in it match the code view's), the answer otherwise.
    QString text;
    // Code only: one number per piece of the code split at every "\n" (a final "\n" adds an empty
    // last line), and the position in `text` where each of those lines starts.
    int lineCount = 0;
    QList<int> lineStarts;
    // Matching only, in the order of the answer object.
    QList<MatchingEntry> entries;

    [[nodiscard]] QString kindName() const;
    // Compiled QML (Qt 6.4) cannot read a value type's enumeration property: QML reads the tone as
    // a number, which it compares with ResultsTone's values.
    [[nodiscard]] int toneValue() const { return int(tone); }
    [[nodiscard]] QString accessibleDescription() const;
    bool operator==(const AnswerSection&) const = default;
};

struct CorrectionCard {
    ResultsTone::Verdict verdict = ResultsTone::Verdict::Wrong;
    QString icon; // the verdict's
    QString questionType;
    QString questionText; // formatted text
    QString points; // "7.5/10"
    QList<AnswerSection> sections; // "Code initial" (debugging only), "Votre reponse", "Reponse correcte"
    QString feedback; // formatted text
};

[[nodiscard]] QString noAnswerText();
inline const QString kYourAnswerLabel = QStringLiteral("Votre reponse");
inline const QString kCorrectAnswerLabel = QStringLiteral("Reponse correcte");
inline const QString kInitialCodeLabel = QStringLiteral("Code initial");

// The object a text holds as JSON; an empty object for any other JSON value, for text that does
// not parse and for JSON beyond the limits of bounded_json.h. Never throws.
Json parseJsonSafe(const QString& text);

// The pairs a matching answer shows, or nothing when its text is not the JSON text of a non-empty
// object (then the raw text is shown).
QList<MatchingEntry> matchingEntries(const QString& text);

AnswerSection buildAnswerSection(
    const QString& label, const QString& text, ResultsTone::Answer tone, const QString& type);

CorrectionCard buildCorrectionCard(const Correction& correction);

// What a screen reader says of the card ("Correcte, 7.5/10 : " and the question's words) and of
// its feedback (the words, without markup).
QString cardAccessibleName(const CorrectionCard& card);
QString cardAccessibleDescription(const CorrectionCard& card);

} // namespace korvane
