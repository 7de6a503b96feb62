#pragma once

namespace korvane {

class Preferences;

// The client's local settings. Nothing in the client writes them: a school's deployment does.
class AppSettingsService {
public:
    explicit AppSettingsService(Preferences& preferences);

    // Whether the exam room's rules are shown before a new exam; shown unless set to false.
    [[nodiscard]] bool getShowPreExamChecklist() const;

private:
    Preferences& _preferences;
};

} // namespace korvane
