#include "services/app_settings_service.h"

#include "platform/preferences.h"

namespace korvane {

AppSettingsService::AppSettingsService(Preferences& preferences)
    : _preferences(preferences)
{
}

QCoro::Task<bool> AppSettingsService::getShowPreExamChecklist()
{
    co_return _preferences.getBool(QStringLiteral("show_pre_exam_checklist_pref")).value_or(true);
}

} // namespace korvane
