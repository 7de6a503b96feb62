#pragma once

#include "utils/json_text.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QVariantMap>

#include <optional>

namespace korvane {

// What the correction card of one question shows, decided from the correction object the server
// sends with the results. The QML cards only lay out what is decided here.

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

struct MatchingEntry {
    QString key;
    QString value;
    bool operator==(const MatchingEntry&) const = default;
};

struct AnswerSection {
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

inline const QString kNoAnswerText = QStringLiteral("(Aucune reponse)");
inline const QString kNoFeedbackText = QStringLiteral("Aucun commentaire.");
inline const QString kYourAnswerLabel = QStringLiteral("Votre reponse");
inline const QString kCorrectAnswerLabel = QStringLiteral("Reponse correcte");
inline const QString kInitialCodeLabel = QStringLiteral("Code initial");
inline const QColor kYourAnswerAccent { 0x17, 0x5C, 0xD3 };
inline const QColor kCorrectAnswerAccent { 0x02, 0x7A, 0x48 };
inline const QColor kInitialCodeAccent { 0x66, 0x70, 0x85 };

// The value itself when it is a JSON object (whose keys are text already), nothing otherwise.
// The pointer refers into `value`.
const Json* asDynamicMap(const Json& value);

// The object a text holds as JSON; an empty object for any other JSON value, for text that does
// not parse and for JSON beyond the limits of bounded_json.h. Never throws.
Json parseJsonSafe(const QString& text);

// The code a debugging question started from: the first of the usual places that holds a JSON
// string not blank once trimmed, returned as it is.
std::optional<QString> extractInitialCode(const Json& correction);

// The pairs a matching answer shows, or nothing when its text is not the JSON text of a non-empty
// object (then the raw text is shown).
QList<MatchingEntry> matchingEntries(const QString& text);

AnswerSection buildAnswerSection(const QString& label, const QString& text, const QColor& accent, const QString& type);

// Never throws, whatever the kinds of the fields; a correction that is no object reads as an
// empty one.
CorrectionCard buildCorrectionCard(const Json& correction);

// The card as the QML card reads it (see CorrectionCardModel).
QVariantMap cardToVariant(const CorrectionCard& card);

} // namespace korvane
