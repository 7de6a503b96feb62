#pragma once

#include "services/api/exam_results.h"
#include "utils/json_text.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QString>

#include <optional>

namespace korvane {

// What the correction card of one question shows, decided from the correction the results hold.
// The QML cards only lay out what is decided here.

enum class CorrectionState { Correct, Partial, Wrong };

struct CorrectionPalette {
    QColor accent; // state icon and points text
    QColor soft; // icon tile and points pill
    QColor border; // card and pill borders
    QString icon; // name in the bundled icon set

    static CorrectionPalette of(CorrectionState state);
    bool operator==(const CorrectionPalette&) const = default;
};

// "Correcte", "Partiellement correcte", "Incorrecte": what a screen reader says of the card.
QString correctionStateLabel(CorrectionState state);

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
    Q_PROPERTY(QColor accent MEMBER accent FINAL)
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
    QColor accent;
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
    [[nodiscard]] QString accessibleDescription() const;
    bool operator==(const AnswerSection&) const = default;
};

struct CorrectionCard {
    CorrectionState state = CorrectionState::Wrong;
    CorrectionPalette palette;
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
inline const QColor kYourAnswerAccent { 0x17, 0x5C, 0xD3 };
inline const QColor kCorrectAnswerAccent { 0x02, 0x7A, 0x48 };
inline const QColor kInitialCodeAccent { 0x66, 0x70, 0x85 };

// The object a text holds as JSON; an empty object for any other JSON value, for text that does
// not parse and for JSON beyond the limits of bounded_json.h. Never throws.
Json parseJsonSafe(const QString& text);

// The pairs a matching answer shows, or nothing when its text is not the JSON text of a non-empty
// object (then the raw text is shown).
QList<MatchingEntry> matchingEntries(const QString& text);

AnswerSection buildAnswerSection(const QString& label, const QString& text, const QColor& accent, const QString& type);

CorrectionCard buildCorrectionCard(const Correction& correction);

// What a screen reader says of the card ("Correcte, 7.5/10 : " and the question's words) and of
// its feedback (the words, without markup).
QString cardAccessibleName(const CorrectionCard& card);
QString cardAccessibleDescription(const CorrectionCard& card);

} // namespace korvane
