#include "app/translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace korvane {

namespace {

// A translator owned by the application, kept only when its file was found.
QTranslator* loadTranslator(const QString& baseName, const QString& directory)
{
    auto* translator = new QTranslator(QCoreApplication::instance());
    // QTranslator::load falls back from korvane_en_GB to korvane_en by itself.
    if (!translator->load(baseName, directory)) {
        delete translator;
        return nullptr;
    }
    // Qt refuses to install a file without a single translated text; the language is chosen
    // all the same, so that an unfinished translation does not hand the choice to the next one.
    QCoreApplication::installTranslator(translator);
    return translator;
}

} // namespace

QStringList installTranslations(
    const QStringList& uiLanguages, const QString& clientDirectory, const QString& qtDirectory)
{
    const QString qtFolder = qtDirectory.isEmpty() ? QLibraryInfo::path(QLibraryInfo::TranslationsPath) : qtDirectory;
    QStringList loaded;
    for (const QString& uiLanguage : uiLanguages) {
        const QLocale language(uiLanguage);
        if (language.language() == QLocale::C)
            continue;
        const QString name = language.name();
        const bool french = language.language() == QLocale::French;
        // The sources are French: a person who prefers French gets them as written, even when
        // a language they rank lower has a translation.
        if (!french) {
            QTranslator* client = loadTranslator(QStringLiteral("korvane_") + name, clientDirectory);
            if (!client)
                continue;
            loaded.append(client->filePath());
        }
        // Otherwise Qt's standard texts would stay in English beside the client's.
        if (QTranslator* qt = loadTranslator(QStringLiteral("qtbase_") + name, qtFolder))
            loaded.append(qt->filePath());
        break;
    }
    return loaded;
}

} // namespace korvane
