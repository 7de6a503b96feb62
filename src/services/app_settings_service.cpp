/*
 * Reads the setting from the preferences on each call and falls back to true when none is stored.
 */
#include "services/app_settings_service.h"

#include "platform/preferences.h"

namespace korvane {

AppSettingsService::AppSettingsService(Preferences& preferences)
    : _preferences(preferences)
{
}

bool AppSettingsService::getShowPreExamChecklist() const
{
    return _preferences.getBool(QStringLiteral("show_pre_exam_checklist_pref")).value_or(true);
}

} // namespace korvane
