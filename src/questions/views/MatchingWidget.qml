pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import Korvane.Widgets
import Korvane.Questions

// Each left item takes one of the right items from a drop-down list; the right items are offered
// in an order shuffled once per showing. A right item is never held by two left items: taking
// it from another item hands that item this one's previous partner.
Column {
    id: root

    // The left texts in display order, and the right texts in the question's order.
    property list<string> leftItems
    property list<string> rightItems
    // The stored answer, read as matches in the order they were made.
    property storedAnswer answer

    signal answered(matchingAnswer value)

    // The view's own copy of the matches, in the order they were made.
    property matchingAnswer _matches
    property list<string> _options

    readonly property int padding: Theme.space8
    readonly property real innerWidth: width - 2 * padding
    // Five shares of eleven for the items, six for their partners.
    readonly property real leftShare: innerWidth * 5 / 11
    readonly property real rightShare: innerWidth - leftShare

    function _choose(left, right) {
        _matches = _matches.withMatch(left, right);
        answered(_matches);
    }

    Component.onCompleted: {
        _matches = answer.matching();
        _options = QuestionSupport.shuffledRightOptions(rightItems);
    }
    // After a report the owner passes back what was reported; only a stored answer changed by
    // other means replaces the view's matches.
    onAnswerChanged: {
        const stored = answer.matching();
        if (!stored.sameAs(_matches))
            _matches = stored;
    }

    spacing: Theme.space5

    Rectangle {
        objectName: "header"
        width: root.width
        height: 40
        radius: Theme.controlRadius
        color: Theme.surfaceHeader

        Text {
            x: root.padding
            anchors.verticalCenter: parent.verticalCenter
            text: qsTr("Élément")
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontLabel
            font.weight: Font.DemiBold
            color: Theme.muted
        }
        Text {
            x: root.padding + root.leftShare
            anchors.verticalCenter: parent.verticalCenter
            text: qsTr("Correspondance")
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontLabel
            font.weight: Font.DemiBold
            color: Theme.muted
        }
        Rectangle {
            anchors.right: parent.right
            anchors.rightMargin: Theme.space5
            anchors.verticalCenter: parent.verticalCenter
            width: counter.implicitWidth + 18
            height: 24
            radius: Theme.cornerCard
            color: Theme.surface
            border.color: Theme.border

            Text {
                id: counter
                objectName: "counter"
                anchors.centerIn: parent
                text: root._matches.counter(root.leftItems.length)
                font.family: Theme.fontFamily
                font.pixelSize: Theme.fontCaption
                font.weight: Font.DemiBold
                color: Theme.body
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }
    }

    Repeater {
        model: root.leftItems

        delegate: Rectangle {
            id: row

            required property string modelData
            required property int index
            readonly property string pairLeft: modelData
            readonly property bool matched: root._matches.isMatched(pairLeft)

            objectName: "pair" + index
            width: root.width
            height: Math.max(leftSide.implicitHeight, selector.implicitHeight) + 2 * 12
            radius: Theme.cornerCard
            color: Theme.surface
            border.width: matched ? 1.5 : 1
            border.color: matched ? Theme.accent : Theme.border
            Accessible.role: Accessible.Grouping
            Accessible.name: QuestionSupport.plainText(pairLeft)

            Item {
                id: leftSide
                x: root.padding
                width: root.leftShare - 12
                height: parent.height
                implicitHeight: Math.max(badge.height, leftText.implicitHeight)

                Rectangle {
                    id: badge
                    objectName: "badge"
                    anchors.verticalCenter: parent.verticalCenter
                    width: 28
                    height: 28
                    radius: Theme.cornerSmall
                    color: row.matched ? Theme.accent : Theme.surfaceMuted

                    Text {
                        anchors.centerIn: parent
                        text: row.index + 1
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.fontLabel
                        font.weight: Font.DemiBold
                        color: row.matched ? Theme.onDark : Theme.muted
                    }
                }
                FormattedHtmlText {
                    id: leftText
                    objectName: "leftText"
                    x: badge.width + 12
                    width: parent.width - x
                    anchors.verticalCenter: parent.verticalCenter
                    source: row.pairLeft
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.fontControl
                    font.weight: Font.DemiBold
                    color: Theme.ink
                }
            }

            ComboBox {
                id: selector
                objectName: "selector"
                x: root.padding + root.leftShare
                width: root.rightShare
                anchors.verticalCenter: parent.verticalCenter
                implicitHeight: Math.max(42, contentItem.implicitHeight + 16)
                model: root._options
                currentIndex: root._matches.partnerIndex(row.pairLeft, root._options)
                displayText: currentIndex >= 0 ? root._options[currentIndex] : ""
                font.family: Theme.fontFamily
                font.pixelSize: Theme.fontControl
                // Named by its item, described by its partner, so a screen reader tells what the
                // row holds. (From the matches: the selector's own value read this early takes the
                // first entry.)
                Accessible.name: QuestionSupport.plainText(row.pairLeft)
                Accessible.description: {
                    const partner = root._matches.partnerIndex(row.pairLeft, root._options);
                    return partner >= 0 ? QuestionSupport.plainText(root._options[partner]) : "";
                }
                // Pressed by an assistive technology, the selector opens its list, as a click does.
                Accessible.onPressAction: selector.popup.open()

                FocusRing { controlRadius: Theme.cornerSmall }

                // An arrow opens the list rather than changing the partner at once: stepping through
                // the entries that way would take them from the rows holding them, one after another.
                Keys.onPressed: event => {
                    if ((event.key === Qt.Key_Down || event.key === Qt.Key_Up) && !selector.popup.visible) {
                        selector.popup.open();
                        event.accepted = true;
                    }
                }

                onActivated: index => {
                    root._choose(row.pairLeft, root._options[index]);
                    // The selector follows the matches, not its own last pick.
                    currentIndex = Qt.binding(() => root._matches.partnerIndex(row.pairLeft, root._options));
                }

                contentItem: FormattedHtmlText {
                    objectName: "selectorValue"
                    leftPadding: Theme.space7
                    rightPadding: selector.indicator.width + Theme.space5
                    verticalAlignment: Text.AlignVCenter
                    source: selector.displayText
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.fontControl
                    // Verbatim: no ligature of the font turns "->" into an arrow.
                    font.preferShaping: false
                    color: Theme.ink
                }

                background: Rectangle {
                    objectName: "selectorBackground"
                    radius: Theme.cornerSmall
                    color: Theme.surface
                    border.width: selector.activeFocus ? 2 : 1
                    border.color: row.matched || selector.activeFocus ? Theme.accent : Theme.border
                }

                delegate: ItemDelegate {
                    id: entry

                    required property string modelData
                    required property int index

                    objectName: "option" + index
                    width: ListView.view ? ListView.view.width : selector.width
                    focusPolicy: Qt.NoFocus
                    // The list's current entry holds the keys, so a screen reader reads each one reached.
                    highlighted: ListView.isCurrentItem
                    leftPadding: Theme.space6
                    rightPadding: Theme.space6
                    topPadding: 9
                    bottomPadding: 9
                    Accessible.name: QuestionSupport.plainText(modelData)
                    // The selector picks the entry on its click; the toolkit's press action clicks nothing.
                    Accessible.onPressAction: entry.clicked()

                    contentItem: FormattedHtmlText {
                        source: entry.modelData
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.fontControl
                        // Verbatim: no ligature of the font turns "->" into an arrow.
                        font.preferShaping: false
                        font.weight: selector.currentIndex === entry.index ? Font.DemiBold : Font.Normal
                        color: selector.currentIndex === entry.index ? Theme.accent : Theme.ink
                    }
                    background: Rectangle {
                        radius: Theme.cornerBadge
                        color: entry.highlighted || entry.hovered ? Theme.accentSoft : Theme.surface
                    }
                }

                // Opens below the selector, leaving the current value in sight. While open the list
                // takes the keys, from the current partner or the first entry: the arrows move, Return
                // or Space picks, Escape closes without a change; closed, the keys go back to the
                // selector. A pointer resting on the list moves nothing.
                popup: Popup {
                    y: selector.height + 4
                    width: selector.width
                    implicitHeight: Math.min(contentItem.implicitHeight + topPadding + bottomPadding, 320)
                    padding: Theme.space3
                    focus: true
                    // A screen reader announces the open list by the item being matched; the name goes on
                    // the item that draws the popup, which has none of its own in QML.
                    Component.onCompleted: contentItem.parent.Accessible.name = QuestionSupport.plainText(row.pairLeft)

                    onOpened: {
                        const entries = contentItem as ListView;
                        entries.currentIndex = Math.max(0, selector.currentIndex);
                        entries.positionViewAtIndex(entries.currentIndex, ListView.Contain);
                        entries.forceActiveFocus(Qt.PopupFocusReason);
                    }
                    onClosed: {
                        if (selector.visible)
                            selector.forceActiveFocus(Qt.PopupFocusReason);
                    }

                    contentItem: ListView {
                        objectName: "entries"
                        implicitHeight: contentHeight
                        clip: true
                        focus: true
                        keyNavigationWraps: false
                        highlightMoveDuration: 0
                        // Qt 6.4 declares no QML type for the delegate model's C++ type.
                        model: selector.popup.visible ? selector.delegateModel : null // qmllint disable type
                        boundsBehavior: Flickable.StopAtBounds
                        ScrollIndicator.vertical: ScrollIndicator {}
                        Accessible.name: QuestionSupport.plainText(row.pairLeft)

                        // Space reaches the current entry first, which clicks itself as a button does.
                        Keys.onPressed: event => {
                            const entries = selector.popup.contentItem as ListView;
                            if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter || event.key === Qt.Key_Space) {
                                if (entries.currentItem)
                                    (entries.currentItem as ItemDelegate).clicked();
                                event.accepted = true;
                            } else if (event.key === Qt.Key_Tab || event.key === Qt.Key_Backtab) {
                                selector.popup.close();
                                event.accepted = true;
                            } else if (event.key === Qt.Key_Home || event.key === Qt.Key_End) {
                                entries.currentIndex = event.key === Qt.Key_Home ? 0 : entries.count - 1;
                                event.accepted = true;
                            }
                        }
                    }
                    background: Rectangle {
                        radius: Theme.controlRadius
                        color: Theme.surface
                        border.color: Theme.border
                    }
                }
            }
        }
    }
}
