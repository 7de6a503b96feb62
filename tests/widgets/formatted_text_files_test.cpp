// Formatted text that names files, shown by the real view offscreen, with the folder it names
// watched by the kernel: the rich-text engine reads files by itself (file: never reaches the
// network guard), so only the sanitiser stands between server markup and the file system.
#include "support/test_main.h"
#include "widget_test_support.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QImage>
#include <QTemporaryDir>
#include <QtQml/qqmlextensionplugin.h>

#include <sys/inotify.h>
#include <unistd.h>

Q_IMPORT_QML_PLUGIN(Korvane_WidgetsPlugin)

using korvane::test::findItem;
using korvane::test::QmlView;

namespace {

const char* const kFormattedQml = R"(
import QtQuick
import Korvane.Widgets
Window {
    id: root
    width: 600
    height: 400
    property string source
    FormattedHtmlText { objectName: "text"; width: parent.width; font.pixelSize: 15; source: root.source }
}
)";

// The same text given to the rich-text engine as it is: what the view did before the sanitiser.
const char* const kUnsanitisedQml = R"(
import QtQuick
Window {
    id: root
    width: 600
    height: 400
    property string source
    Text { objectName: "text"; width: parent.width; font.pixelSize: 15; textFormat: Text.RichText; wrapMode: Text.Wrap; text: root.source }
}
)";

// A folder with an image, a style sheet and a share-like subfolder, every open of a file in it
// reported by inotify.
class WatchedFolder {
public:
    WatchedFolder()
    {
        QDir dir(_dir.path());
        dir.mkdir(QStringLiteral("share"));
        QImage image(4, 4, QImage::Format_RGB32);
        image.fill(Qt::red);
        image.save(dir.filePath(QStringLiteral("y.png")));
        image.save(dir.filePath(QStringLiteral("share/y.png")));
        QFile css(dir.filePath(QStringLiteral("style.css")));
        if (css.open(QIODevice::WriteOnly))
            css.write("p { color: red }\n");
        css.close();
        _fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        for (const QString& path : { dir.path(), dir.filePath(QStringLiteral("share")) })
            inotify_add_watch(_fd, QFile::encodeName(path).constData(), IN_OPEN | IN_ACCESS);
    }
    ~WatchedFolder() { close(_fd); }
    WatchedFolder(const WatchedFolder&) = delete;
    WatchedFolder& operator=(const WatchedFolder&) = delete;

    [[nodiscard]] bool watching() const { return _fd >= 0; }
    [[nodiscard]] QString path() const { return _dir.path(); }

    // The files opened or read since the last call.
    QStringList opened()
    {
        QStringList names;
        alignas(inotify_event) char buffer[4096];
        ssize_t length = 0;
        while ((length = read(_fd, buffer, sizeof buffer)) > 0) {
            for (ssize_t at = 0; at < length;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                names.append(QString::fromLocal8Bit(event->len ? event->name : "(folder)"));
                at += ssize_t(sizeof(inotify_event) + event->len);
            }
        }
        return names;
    }

private:
    QTemporaryDir _dir;
    int _fd = -1;
};

// Every vector in `text`: ABS is the folder's absolute path, UNC its path written as a share
// ("//tmp/x" for "/tmp/x": on Linux the engine opens a share path as that very file), BSUNC
// the same with backslashes.
QString vector(QString text, const QString& folder)
{
    QString unc = QLatin1Char('/') + folder;
    text.replace(QLatin1String("BSUNC"), QString(unc).replace(QLatin1Char('/'), QLatin1Char('\\')));
    text.replace(QLatin1String("UNC"), unc);
    text.replace(QLatin1String("ABS"), folder);
    return text;
}

QByteArray pngDataUri()
{
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return "data:image/png;base64," + png.toBase64();
}

// Shows `source` in the window of `qml`, renders a frame and lets the engine finish its work;
// returns the files it opened.
QStringList filesOpenedShowing(const char* qml, const QString& source, WatchedFolder& folder, QString* shown = nullptr)
{
    folder.opened();
    QmlView view { QByteArray(qml), { { QStringLiteral("source"), source } } };
    if (!view.window || !view.show())
        return { QStringLiteral("(no window: %1)").arg(view.warnings()) };
    (void)view.window->grabWindow();
    QTest::qWait(300);
    (void)view.window->grabWindow();
    if (shown)
        *shown = findItem(view.window->contentItem(), QStringLiteral("text"))->property("text").toString();
    return folder.opened();
}

QString nestedTables(int depth)
{
    QString html;
    for (int i = 0; i < depth; ++i)
        html += QStringLiteral("<table border=\"1\"><tr><td>a</td><td>");
    html += QStringLiteral("fond");
    for (int i = 0; i < depth; ++i)
        html += QStringLiteral("</td></tr></table>");
    return html;
}

} // namespace

class FormattedTextFilesTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Relative addresses resolve against the working folder.
        _previousFolder = QDir::currentPath();
        QVERIFY(_folder.watching());
        QVERIFY(QDir::setCurrent(_folder.path()));
    }

    void cleanupTestCase() { QDir::setCurrent(_previousFolder); }

    // The probe itself: the engine, given the markup as it is, opens the files it names.
    void theUnsanitisedEngineOpensFiles_data() { vectors(true); }

    void theUnsanitisedEngineOpensFiles()
    {
        QFETCH(QString, markup);
        const QStringList opened = filesOpenedShowing(kUnsanitisedQml, vector(markup, _folder.path()), _folder);
        QVERIFY2(!opened.isEmpty(), "the engine opened nothing: the watch cannot tell");
    }

    void noVectorOpensAFile_data() { vectors(false); }

    void noVectorOpensAFile()
    {
        QFETCH(QString, markup);
        QString shown;
        const QStringList opened = filesOpenedShowing(kFormattedQml, vector(markup, _folder.path()), _folder, &shown);
        QVERIFY2(opened.isEmpty(), qPrintable(opened.join(QLatin1String(", "))));
        for (const char* resource : { "file:", "src=", "href", "url(", "@import", "background=", "data:", "<img" })
            QVERIFY2(!shown.contains(QLatin1String(resource), Qt::CaseInsensitive), qPrintable(shown));
    }

    // Tables 14 deep froze the client for more than a minute (laying them out doubles the work
    // per level): the view shows their text instead, in milliseconds; the time limit only
    // catches a freeze.
    void deepTablesShowTheirText()
    {
        QElapsedTimer timer;
        timer.start();
        QmlView view { QByteArray(kFormattedQml), { { QStringLiteral("source"), nestedTables(14) } } };
        QVERIFY2(view.window, qPrintable(view.warnings()));
        QVERIFY(view.show());
        (void)view.window->grabWindow();
        QVERIFY2(timer.elapsed() < 10000, qPrintable(QString::number(timer.elapsed())));
        QQuickItem* text = findItem(view.window->contentItem(), QStringLiteral("text"));
        QCOMPARE(text->property("markup").toBool(), false);
        QCOMPARE(text->property("textFormat").toInt(), int(Qt::PlainText));
        QCOMPARE(text->property("text").toString(), QStringLiteral("a").repeated(14) + QStringLiteral("fond"));
        QVERIFY2(view.console.warnings.isEmpty(), qPrintable(view.warnings()));
    }

private:
    WatchedFolder _folder;
    QString _previousFolder;

    // `opensUnsanitised`: only the vectors that the engine itself follows, for the probe.
    static void vectors(bool opensUnsanitised)
    {
        QTest::addColumn<QString>("markup");
        struct Row {
            const char* name;
            QString markup;
            bool followed; // the unsanitised engine opens the file
        };
        const QString data = QString::fromLatin1(pngDataUri());
        const std::vector<Row> rows {
            { "image on a share", "Q<img src=\"file:UNC/share/y.png\">", true },
            { "image by file address", "Q<img src=\"file://ABS/y.png\">", true },
            { "image on localhost", "Q<img src=\"file://localhost/ABS/y.png\">", false },
            { "image with a single slash", "Q<img src=\"file:ABS/y.png\">", true },
            { "mixed-case scheme", "Q<img src=\"FiLe://ABS/y.png\">", true },
            { "upper-case tag and quotes", "Q<IMG SRC='file://ABS/y.png'>", true },
            { "unquoted address", "Q<img src=file://ABS/y.png>", true },
            { "decimal entities", "Q<img src=\"&#102;&#105;&#108;&#101;://ABS/y.png\">", true },
            { "hexadecimal entities", "Q<img src=\"&#x66;ile://ABS/y.png\">", true },
            { "percent-encoded path", "Q<img src=\"file://ABS/%79.png\">", true },
            { "address with a query", "Q<img src=\"file://ABS/y.png?v=1\">", true },
            { "share path", "Q<img src=\"UNC/share/y.png\">", true },
            { "share path with backslashes", "Q<img src=\"BSUNC\\share\\y.png\">", false },
            { "absolute path", "Q<img src=\"ABS/y.png\">", true },
            { "relative path", "Q<img src=\"y.png\">", true },
            { "relative path up and down", "Q<img src=\"share/../y.png\">", true },
            { "image sized", "Q<img width=\"4\" height=\"4\" src=\"file://ABS/y.png\" />", true },
            { "image in a link", "<a href=\"file://ABS/y.png\"><img src=\"file://ABS/share/y.png\"></a>", true },
            { "style background url", "<span style=\"background: url(file://ABS/y.png)\">s</span>", true },
            { "style background-image url", "<p style=\"background-image: url('file://ABS/y.png')\">s</p>", true },
            { "style url upper case", "<p style=\"BACKGROUND-IMAGE:URL(FILE://ABS/y.png)\">s</p>", false },
            { "style url entity-encoded", "<p style=\"background-image: &#117;rl(file://ABS/y.png)\">s</p>", true },
            { "style list image", "<ul style=\"list-style-image: url(file://ABS/y.png)\"><li>a</li></ul>", false },
            { "sheet with url", "<style>p { background-image: url(file://ABS/y.png) }</style><p>t</p>", true },
            { "sheet import url", "<style>@import url(file://ABS/style.css);</style><p>t</p>", true },
            { "sheet import text", "<style>@import \"file://ABS/style.css\";</style><p>t</p>", true },
            { "sheet import relative", "<style>@import 'style.css';</style><p>t</p>", true },
            { "linked sheet", "<link rel=\"stylesheet\" type=\"text/css\" href=\"file://ABS/style.css\"><p>t</p>",
                true },
            { "linked sheet relative", "<link rel=stylesheet href=style.css><p>t</p>", false },
            { "table background", "<table background=\"file://ABS/y.png\"><tr><td>c</td></tr></table>", true },
            { "cell background", "<table><tr><td background=\"UNC/share/y.png\">c</td></tr></table>", true },
            { "body background", "<body background=\"file://ABS/y.png\">t</body>", true },
            { "body style background", "<html><body style=\"background-image: url(file://ABS/y.png)\">t</body></html>",
                true },
            { "base address and image", "<base href=\"file://ABS/\"><img src=\"share/y.png\">", true },
            { "base address and sheet", "<base href=\"file://ABS/\"><link rel=stylesheet href=\"style.css\">t", false },
            { "data image", "Q<img src=\"" + data + "\">", false },
            { "data sheet importing a file",
                "<link rel=stylesheet href=\"data:text/css,@import url(file://ABS/style.css);\"><p>t</p>", false },
            { "data background", "<p style=\"background-image: url(" + data + ")\">s</p>", false },
            { "image after a comment", "<!-- --><p>a</p><img src=\"file://ABS/y.png\">", true },
            { "image cut off", "<b>Q</b><img src=\"file://ABS/y.png\"", true },
        };
        for (const Row& row : rows) {
            if (!opensUnsanitised || row.followed)
                QTest::newRow(row.name) << row.markup;
        }
    }
};

KORVANE_TEST_MAIN(FormattedTextFilesTest)
#include "formatted_text_files_test.moc"
