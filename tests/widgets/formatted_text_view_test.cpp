// Question texts on screen: plain text as it is, markup through the rich-text engine.
#include "support/test_main.h"
#include "widget_test_support.h"

#include <QtQml/qqmlextensionplugin.h>

// The module is linked in statically, so its plugin has to be imported here for "import
// Korvane.Widgets" to resolve.
Q_IMPORT_QML_PLUGIN(Korvane_WidgetsPlugin)

using korvane::test::findItem;
using korvane::test::QmlView;

namespace {

// The raw string leaves the backslash escapes for the QML engine to decode, so the sources reach
// the items with real carriage returns and invisible characters.
const char* const kTextsQml = R"(
import QtQuick
import Korvane.Widgets

Window {
    width: 500
    height: 300
    Column {
        width: parent.width
        FormattedHtmlText { objectName: "lines"; width: parent.width; font.pixelSize: 15; source: "Ligne 1\r\nLigne 2\rLigne 3" }
        FormattedHtmlText { objectName: "bold"; width: parent.width; font.pixelSize: 15; source: "Choisir <b>une</b> r\u00e9ponse" }
        FormattedHtmlText { objectName: "comparison"; width: parent.width; font.pixelSize: 15; source: "Si a < b alors" }
        FormattedHtmlText { objectName: "invisible"; width: parent.width; font.pixelSize: 15; source: "\u200b\u00ad" }
    }
}
)";

} // namespace

class FormattedTextViewTest : public QObject {
    Q_OBJECT

private slots:
    void plainAndMarkup()
    {
        QmlView view { QByteArray(kTextsQml) };
        QVERIFY2(view.window, qPrintable(view.warnings()));
        QVERIFY(view.show());
        auto* root = view.window->contentItem();

        auto* lines = findItem(root, QStringLiteral("lines"));
        QCOMPARE(lines->property("markup").toBool(), false);
        // "\r\n" has to count as one break and the lone "\r" as another: two breaks, three lines.
        // Counting both halves of "\r\n" would give four.
        QCOMPARE(lines->property("lineCount").toInt(), 3);

        auto* bold = findItem(root, QStringLiteral("bold"));
        QCOMPARE(bold->property("markup").toBool(), true);
        QCOMPARE(bold->property("textFormat").toInt(), int(Qt::RichText));

        // A "<" followed by a space opens no tag, so the text must stay plain and keep every
        // character after it.
        auto* comparison = findItem(root, QStringLiteral("comparison"));
        QCOMPARE(comparison->property("markup").toBool(), false);
        QCOMPARE(comparison->property("text").toString(), QStringLiteral("Si a < b alors"));

        // A zero-width space and a soft hyphen show nothing by themselves, so the item must end up
        // with an empty text.
        QCOMPARE(findItem(root, QStringLiteral("invisible"))->property("text").toString(), QString());
        QVERIFY2(view.console.warnings.isEmpty(), qPrintable(view.warnings()));
    }
};

KORVANE_TEST_MAIN(FormattedTextViewTest)
#include "formatted_text_view_test.moc"
