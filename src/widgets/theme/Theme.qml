pragma Singleton
import QtQuick

// The client's one light theme. Views take their colours, font and motion from here, so the look
// of a button or a field is decided once.
QtObject {
    readonly property string fontFamily: "Inter"
    // Near-black text and primary colour.
    readonly property color ink: "#101828"
    readonly property color inkPressed: "#000000"
    readonly property color body: "#344054"
    readonly property color muted: "#667085"
    readonly property color placeholder: "#98A2B3"
    // Indigo: filled buttons, focus rings and links.
    readonly property color accent: "#4F46E5"
    readonly property color accentPressed: "#3730A3"
    readonly property color secondary: "#2E90FA"
    readonly property color error: "#D92D20"
    readonly property color errorText: "#B42318"
    readonly property color border: "#D0D5DD"
    readonly property color rule: "#E4E7EC"
    readonly property color surface: "#FFFFFF"
    // Page backgrounds: the sign-in screens' very light grey, the workspace's warm sand.
    readonly property color pageGrey: "#F4F5F7"
    readonly property color sand: "#F3EEE6"
    readonly property int controlRadius: 10
    readonly property int animationMs: 200
}
