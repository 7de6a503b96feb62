// The toolkit's floor: the least a Qt Quick window costs with the modules the client imports, for
// bench/side_by_side to hold the client's start-up and memory against. An ApplicationWindow the
// client's size, a StackView and one Text, drawn as the client draws (the caller picks the
// renderer). Nothing of the client is linked in.
//   floor_probe
#include <QFont>
#include <QGuiApplication>
#include <QQmlApplicationEngine>

namespace {

// Every Qt Quick module a view of the client imports, so the floor loads the same plugins. The
// window's grey and the heading's ink and size are the sign-in page's, so both are seen as
// painted and as text drawn by the same thresholds.
constexpr char kFloor[] = R"(
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQuick.Templates as T
import QtQuick.Window

ApplicationWindow {
    width: 1200
    height: 800
    visible: true
    title: "Floor"
    color: "#F4F5F7"

    StackView {
        anchors.fill: parent
        initialItem: Item {
            Text {
                anchors.centerIn: parent
                text: "Connexion à Korvane"
                color: "#101828"
                font.pixelSize: 26
                font.weight: Font.Bold
            }
        }
    }
}
)";

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    // The client's font, set as the client sets it: for every item, plain texts included.
    QFont inter(QStringLiteral("Inter"));
    inter.setStyleStrategy(QFont::PreferAntialias);
    QGuiApplication::setFont(inter);
    QQmlApplicationEngine engine;
    engine.loadData(QByteArray(kFloor), QUrl(QStringLiteral("floor.qml")));
    if (engine.rootObjects().isEmpty())
        return 1;
    return QGuiApplication::exec();
}
