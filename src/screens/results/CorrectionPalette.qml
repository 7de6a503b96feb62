import QtQuick
import Korvane.Widgets
import Korvane.Screens.Results

// The colours of a correction card's verdict: right, partly right or wrong.
QtObject {
    required property int verdict

    // The state icon and the points.
    readonly property color accent: verdict === ResultsTone.Correct ? Theme.correct
                                  : verdict === ResultsTone.Partial ? Theme.partial : Theme.wrong
    // The icon's tile and the points pill.
    readonly property color soft: verdict === ResultsTone.Correct ? Theme.correctSoft
                                : verdict === ResultsTone.Partial ? Theme.partialSoft : Theme.wrongSoft
    // The card's border and the pill's.
    readonly property color border: verdict === ResultsTone.Correct ? Theme.correctBorder
                                  : verdict === ResultsTone.Partial ? Theme.partialBorder : Theme.wrongBorder
}
