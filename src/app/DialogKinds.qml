import QtQuick
import Korvane.App
import Korvane.Screens.Guidelines
import Korvane.Screens.Update
import Korvane.Widgets

// The components each kind of dialog is made from, for the main window's DialogHost, which makes
// this document once the window's first frame is drawn.
QtObject {
    readonly property Component standardDialog: Component {
        StandardAlertDialog {}
    }
    readonly property Component desktopDialog: Component {
        DesktopAlertDialog {
            objectName: "alertDialog"
            anchors.centerIn: parent
            modal: true
        }
    }
    readonly property Component guidelinesDialog: Component {
        ExamGuidelinesDialog {}
    }
    readonly property Component forcedUpdateDialog: Component {
        ForcedUpdateDialog {}
    }
}
