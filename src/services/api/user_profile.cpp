#include "services/api/user_profile.h"

#include <initializer_list>

namespace korvane {

namespace {

// The value as trimmed text when it is present, not null and not blank.
std::optional<QString> usableText(const Json& object, const char* key)
{
    const Json* value = jsonMember(object, key);
    if (!value || value->is_null())
        return std::nullopt;
    QString shown = jsonText(*value).trimmed();
    return shown.isEmpty() ? std::nullopt : std::optional<QString>(shown);
}

// The first usable of `keys`. Some servers write a missing e-mail or campus as the text "null".
std::optional<QString> firstUsable(const Json& user, std::initializer_list<const char*> keys, bool refuseNullText)
{
    for (const char* key : keys) {
        const auto shown = usableText(user, key);
        if (shown && !(refuseNullText && *shown == QLatin1String("null")))
            return shown;
    }
    return std::nullopt;
}

std::optional<QString> classNameOf(const Json& user)
{
    if (auto name = firstUsable(user, { "className", "class_name", "classe", "classLabel", "class" }, false))
        return name;
    const Json* studentClass = jsonMember(user, "studentClass");
    return studentClass ? usableText(*studentClass, "name") : std::nullopt;
}

} // namespace

UserProfile readUserProfile(const Json& user)
{
    UserProfile profile;
    const Json* id = jsonMember(user, "id");
    profile.id = !id || id->is_null() ? QString() : jsonText(*id);
    profile.name = jsonStringMember(user, "name");
    profile.email = jsonStringMember(user, "email");
    profile.displayName = usableText(user, "name");
    profile.contactEmail = firstUsable(user, { "email", "mail", "studentEmail", "student_email" }, true);
    profile.campus = firstUsable(user, { "campus", "campusName", "school", "schoolName", "center" }, true);
    profile.className = classNameOf(user);
    return profile;
}

} // namespace korvane
