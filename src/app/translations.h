#pragma once

#include <QStringList>

namespace korvane {

// The client's own translations are compiled into it under this folder, one
// korvane_<language>.qm per language; Qt's are read from Qt's translations folder.
inline constexpr char kTranslationsResource[] = ":/i18n";

// Installs the translators for the first of the person's languages (most preferred first, as
// QLocale::uiLanguages() gives them) that the client speaks: French, the language the texts
// are written in, or one it carries a translation for. Qt's own texts (qtbase) follow the same
// language when Qt has them. Gives the files loaded; none leaves every text in French.
QStringList installTranslations(const QStringList& uiLanguages, const QString& clientDirectory = kTranslationsResource,
    const QString& qtDirectory = {});

} // namespace korvane
