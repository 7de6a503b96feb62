#pragma once

#include "questions/matching_answer.h"
#include "utils/json_text.h"

#include <QObject>
#include <QString>

#include <optional>

namespace korvane {

// The answer the exam holds for a question, as its view reads it: text for every kind of
// question but matching, the matches for a matching one. A server or a draft may have stored a
// value of another kind: it stays stored until the student answers, and the view shows its own
// fallback meanwhile.
class StoredAnswer {
    Q_GADGET
    // Whether an answer is stored and is text.
    Q_PROPERTY(bool isText READ isText FINAL)

public:
    StoredAnswer() = default; // no answer
    // The stored value, or nothing.
    static StoredAnswer of(const Json* answer);

    [[nodiscard]] bool isText() const { return _value && _value->is_string(); }
    // The text, or `fallback` for no answer or one that is not text.
    Q_INVOKABLE QString textOr(const QString& fallback = {}) const;
    // The matches, read as matchesFromAnswer reads them: none for another kind of value.
    Q_INVOKABLE korvane::MatchingAnswer matching() const;

    friend bool operator==(const StoredAnswer&, const StoredAnswer&) = default;

private:
    std::optional<Json> _value;
};

} // namespace korvane
