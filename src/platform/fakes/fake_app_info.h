/*
 * Answers from two public strings, so a test can change either one and the next call returns the
 * new value.
 */
#pragma once

#include "platform/app_info.h"

namespace korvane {

class FakeAppInfo final : public AppInfo {
public:
    QString versionText = QStringLiteral("1.1.1");
    QString buildText = QStringLiteral("7");

    [[nodiscard]] QString version() const override { return versionText; }
    [[nodiscard]] QString buildNumber() const override { return buildText; }
};

} // namespace korvane
