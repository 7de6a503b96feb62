#pragma once

#include "utils/json_text.h"

#include <QString>

#include <optional>

namespace korvane {

// The student as the server describes them, read once from the user record. Servers differ in
// the keys they use for the e-mail, the campus and the class, and in the kinds of their values:
// every field is read here with its fallbacks, so the screens only decide how to show it.
struct UserProfile {
    // "id" in its text form; empty when missing or null.
    QString id;
    // "name" and "email" exactly as sent, when they are text: what an exam start names.
    std::optional<QString> name;
    std::optional<QString> email;
    // What the hub and the profile show: the text form trimmed, when not blank.
    std::optional<QString> displayName; // "name"
    std::optional<QString> contactEmail; // "email", "mail", "studentEmail" or "student_email"
    std::optional<QString> campus; // "campus", "campusName", "school", "schoolName" or "center"
    std::optional<QString> className; // "className" and its variants, then "studentClass"."name"

    bool operator==(const UserProfile&) const = default;
};

// Never throws; a value that is no object reads as an empty profile.
UserProfile readUserProfile(const Json& user);

} // namespace korvane
