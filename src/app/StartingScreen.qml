import QtQuick
import Korvane.Widgets

// What the window holds until the first screen arrives, which it does before the first frame:
// the splash's background alone, so that nothing is laid out or drawn for nothing.
Rectangle {
    color: Theme.pageGrey
}
