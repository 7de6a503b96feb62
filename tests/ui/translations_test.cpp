// Which translation the client installs for a system's languages, and that an installed one
// changes the texts while its absence keeps them in French.
#include "app/translations.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>

using namespace korvane;

namespace {

// These tests run installTranslations over lists of system languages and check the files it
// returns, the translators it leaves on the application and the texts that translate() then gives.
// The application object is shared by all cases, so init() clears its translators before each one.
// The table-driven cases copy ready-made .qm files, while the last one compiles kEnglishTs with
// lrelease. There kSource is the lookup key, so it must match the source element of kEnglishTs
// exactly, accent included.
const char kSource[] = "Service momentanément indisponible.";

// A translation of one text into English, as lrelease compiles it from a Linguist file.
const char kEnglishTs[] = R"(<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="fr">
<context>
    <name>FriendlyError</name>
    <message>
        <source>Service momentanément indisponible.</source>
        <translation>Service temporarily unavailable.</translation>
    </message>
</context>
</TS>
)";

// Keeps only the last part of each path, in the same order, because the temporary folders have a
// different name on each run.
QStringList fileNames(const QStringList& paths)
{
    QStringList names;
    for (const QString& path : paths)
        names.append(QFileInfo(path).fileName());
    return names;
}

} // namespace

class TranslationsTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this before every case and every data row, so translator counts start from
    // zero. Destroying a QTranslator also removes it from the application.
    void init()
    {
        // Translators installed by the previous case go with their owner's children.
        qDeleteAll(QCoreApplication::instance()->findChildren<QTranslator*>(Qt::FindDirectChildrenOnly));
    }

    void choosesTheFirstLanguageItSpeaks_data()
    {
        QTest::addColumn<QStringList>("uiLanguages");
        QTest::addColumn<QStringList>("loaded");
        // The order counts, since the lists are compared element by element: the client's own file
        // comes first, then Qt's.
        const QStringList english { QStringLiteral("korvane_en.qm"), QStringLiteral("qtbase_en.qm") };
        // No korvane file is expected for French, because the client's texts are already written
        // in it.
        const QStringList french { QStringLiteral("qtbase_fr.qm") };
        QTest::newRow("English") << QStringList { QStringLiteral("en-US") } << english;
        QTest::newRow("a region without its own file") << QStringList { QStringLiteral("en-GB") } << english;
        QTest::newRow("a language without a translation, then English")
            << QStringList { QStringLiteral("de-DE"), QStringLiteral("en-US") } << english;
        // French ends the search although it has no file of the client's own. If it were skipped
        // like German in the row above, en-US would load both English files.
        QTest::newRow("French before English: the texts as written")
            << QStringList { QStringLiteral("fr-FR"), QStringLiteral("en-US") } << french;
        QTest::newRow("Canadian French") << QStringList { QStringLiteral("fr-CA") } << french;
        QTest::newRow("no translation at all") << QStringList { QStringLiteral("de-DE") } << QStringList();
        QTest::newRow("the C locale") << QStringList { QStringLiteral("C") } << QStringList();
        QTest::newRow("no language") << QStringList() << QStringList();
    }

    void choosesTheFirstLanguageItSpeaks()
    {
        QFETCH(QStringList, uiLanguages);
        QFETCH(QStringList, loaded);
        // Qt's own translations are not installed on every machine: two stand-ins, any valid
        // .qm file will do.
        QTemporaryDir qtFolder;
        QVERIFY(QFile::copy(QStringLiteral(":/i18n/korvane_en.qm"), qtFolder.filePath(QStringLiteral("qtbase_en.qm"))));
        QVERIFY(QFile::copy(QStringLiteral(":/i18n/korvane_en.qm"), qtFolder.filePath(QStringLiteral("qtbase_fr.qm"))));

        // The returned paths are compared with the row's list: en-GB must give korvane_en.qm then
        // qtbase_en.qm, and de-DE an empty list.
        QCOMPARE(
            fileNames(installTranslations(uiLanguages, QString::fromLatin1(kTranslationsResource), qtFolder.path())),
            loaded);
        // Each returned file must match one translator parented directly to the application: two
        // for English, one for French, none for German.
        QCOMPARE(
            QCoreApplication::instance()->findChildren<QTranslator*>(Qt::FindDirectChildrenOnly).size(), loaded.size());
    }

    void withoutQtsTranslationsTheClientsStillLoads()
    {
        QTemporaryDir empty;
        QCOMPARE(fileNames(installTranslations(
                     { QStringLiteral("en-US") }, QString::fromLatin1(kTranslationsResource), empty.path())),
            QStringList { QStringLiteral("korvane_en.qm") });
    }

    void anInstalledTranslationReplacesTheFrenchText()
    {
#ifndef LRELEASE_BINARY
        QSKIP("Qt's translation tools are not installed");
#else
        QTemporaryDir folder;
        QFile ts(folder.filePath(QStringLiteral("korvane_en.ts")));
        QVERIFY(ts.open(QIODevice::WriteOnly));
        ts.write(kEnglishTs);
        // Closing writes the buffered text to disk before lrelease opens the file.
        ts.close();
        QProcess lrelease;
        lrelease.start(QStringLiteral(LRELEASE_BINARY),
            { QStringLiteral("-silent"), ts.fileName(), QStringLiteral("-qm"),
                folder.filePath(QStringLiteral("korvane_en.qm")) });
        // This is also false when lrelease could not be started, so the exit code is read only
        // after a real run.
        QVERIFY(lrelease.waitForFinished(60000));
        QCOMPARE(lrelease.exitCode(), 0);

        // The baseline: with no translator installed, translate() hands back its source text.
        // Without this check, a translation left active earlier could make the final comparison
        // pass.
        QCOMPARE(QCoreApplication::translate("FriendlyError", kSource), QString::fromUtf8(kSource));
        QCOMPARE(installTranslations({ QStringLiteral("de-DE") }, folder.path(), folder.path()), QStringList());
        QCOMPARE(QCoreApplication::translate("FriendlyError", kSource), QString::fromUtf8(kSource));

        // One file, not two: the same folder serves as the client's and Qt's, and it holds no
        // qtbase_en.qm.
        QCOMPARE(installTranslations({ QStringLiteral("en-US") }, folder.path(), folder.path()).size(), 1);
        QCOMPARE(
            QCoreApplication::translate("FriendlyError", kSource), QStringLiteral("Service temporarily unavailable."));
        // Texts the translation does not hold stay as written.
        QCOMPARE(QCoreApplication::translate("FriendlyError", "Impossible de charger les donnees."),
            QStringLiteral("Impossible de charger les donnees."));
#endif
    }
};

QTEST_GUILESS_MAIN(TranslationsTest)
#include "translations_test.moc"
