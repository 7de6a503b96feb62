pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import Korvane.Widgets
import Korvane.Questions
import Korvane.Screens.Exam

// One question at a time, answered forward only, under the exam's title, the time left and the
// progress of the attempt. Everything shown follows the controller; the views only report.
Item {
    id: screen

    required property ExamScreenState controller
    readonly property var question: screen.controller.currentQuestion

    // A screen reader says the exam's title as the focus enters the screen.
    Accessible.role: Accessible.Pane
    Accessible.name: screen.controller.examTitle

    // A new question's first answer control takes the keyboard focus, so that a screen reader
    // reads it with its question: its field, its chosen or else first choice, its first selector.
    // While a dialog holds the keys, they stay there.
    function _focusAnswer(view: Item) {
        if (!view || !content.activeFocus)
            return;
        let target = null;
        for (let item = view.nextItemInFocusChain(true), steps = 0; item && item !== view && screen._within(item, view) && steps < 200;
             item = item.nextItemInFocusChain(true), ++steps) {
            if (!target)
                target = item;
            if (item.chosen === true) {
                target = item;
                break;
            }
            if (item.chosen === undefined)
                break;
        }
        if (target)
            target.forceActiveFocus(Qt.OtherFocusReason);
    }

    function _within(item: Item, ancestor: Item): bool {
        for (let up = item; up; up = up.parent) {
            if (up === ancestor)
                return true;
        }
        return false;
    }

    // The stack view settles the focus once the screen is in, taking it from the answer that the
    // first question gave it: the answer takes it back after, unless a dialog holds the keys.
    StackView.onActivated: focusOnOpen.restart()

    Timer {
        id: focusOnOpen

        interval: 0
        onTriggered: {
            const focused = screen.Window.activeFocusItem;
            const view = answerSlot.item;
            if (!screen.controller.payloadValid || (view && focused && screen._within(focused, view)))
                return;
            if (focused && focused !== screen.StackView.view && !screen._within(focused, screen))
                return;
            content.forceActiveFocus();
            screen._focusAnswer(view);
        }
    }

    // A quarter of a second after the screen opens, when its first question is drawn, one of
    // each question widget is made in idle time and thrown away, so that no switch pays for
    // the first widget of its kind (see QuestionWidgetsWarmup).
    Timer {
        interval: 250
        running: screen.controller.payloadValid
        onTriggered: {
            const incubator = widgetsWarmup.incubateObject(null, {}, Qt.Asynchronous);
            if (incubator.status !== Component.Loading) {
                incubator.object?.destroy();
                return;
            }
            incubator.onStatusChanged = status => {
                if (status === Component.Ready)
                    incubator.object.destroy();
            };
        }
    }
    Component {
        id: widgetsWarmup

        QuestionWidgetsWarmup {}
    }

    InvalidExamPayloadScreen {
        objectName: "invalidPayloadView"
        anchors.fill: parent
        visible: !screen.controller.payloadValid
        controller: screen.controller
    }

    ExamKeyboardIntentGuard {
        anchors.fill: parent
        visible: screen.controller.payloadValid
        predicate: chain => screen.controller.allowsImplicitKeyboardActions(chain)

        // The focus point of the screen, which holds the keys when no control does.
        FocusScope {
            id: content

            objectName: "examContent"
            anchors.fill: parent
            focus: true
            Component.onCompleted: {
                forceActiveFocus();
                screen._focusAnswer(answerSlot.item);
            }

            Rectangle {
                anchors.fill: parent
                color: Theme.pageGrey
            }

            ExamHeader {
                id: header

                anchors.left: parent.left
                anchors.right: parent.right
                anchors.top: parent.top
                controller: screen.controller
            }

            Item {
                id: body

                anchors.top: header.bottom
                anchors.bottom: parent.bottom
                anchors.horizontalCenter: parent.horizontalCenter
                width: Math.min(800, parent.width - 48)

                // The progress of the attempt, and under it where its answers are safe. The
                // second row keeps its room while it has nothing to say, so the question does not
                // move when it speaks; the storage warning takes its place.
                Item {
                    id: progressLine

                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.top: parent.top
                    height: storageWarning.visible ? progressText.y + progressText.height + 14
                                                   : saveState.y + saveMetrics.height + 12

                    Text {
                        id: progressText

                        objectName: "progressLine"
                        anchors.left: parent.left
                        anchors.top: parent.top
                        anchors.topMargin: Theme.space8
                        text: screen.controller.progressLine
                        color: Theme.muted
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.fontBody
                        font.weight: Font.Medium
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }
                    Text {
                        objectName: "studentName"
                        anchors.right: parent.right
                        anchors.verticalCenter: progressText.verticalCenter
                        text: screen.controller.studentName
                        textFormat: Text.PlainText
                        color: Theme.placeholder
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.fontLabel
                    }
                    // Muted on the page's grey holds 4.5:1, enough for text this small.
                    Text {
                        id: saveState

                        objectName: "saveState"
                        anchors.left: parent.left
                        anchors.right: parent.right
                        anchors.top: progressText.bottom
                        anchors.topMargin: Theme.space2
                        visible: text.length > 0
                        text: screen.controller.saveStateText
                        elide: Text.ElideRight
                        color: Theme.muted
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.fontCaption
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }
                    FontMetrics {
                        id: saveMetrics

                        font: saveState.font
                    }
                }

                StorageWarningLine {
                    id: storageWarning

                    objectName: "storageWarning"
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.top: progressLine.bottom
                    text: screen.controller.storageWarning
                }

                // Keeps its position from one question to the next. It reaches past the column
                // into the page's margin by the scroll bar's room, so that the question and its
                // answer end at the column's edge, as the lines above and below them do, with the
                // scroll bar beside them.
                Flickable {
                    id: questionArea

                    readonly property int barRoom: Theme.space6

                    objectName: "questionArea"
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.rightMargin: -barRoom
                    anchors.top: storageWarning.bottom
                    anchors.topMargin: storageWarning.visible ? Theme.space6 : 0
                    anchors.bottom: navigation.top
                    clip: true
                    contentWidth: width
                    contentHeight: questionColumn.implicitHeight + 24
                    boundsBehavior: Flickable.StopAtBounds
                    ScrollBar.vertical: ScrollBar {
                        policy: questionArea.contentHeight > questionArea.height ? ScrollBar.AsNeeded : ScrollBar.AlwaysOff
                    }

                    Column {
                        id: questionColumn

                        width: questionArea.width - questionArea.barRoom
                        spacing: Theme.space14
                        topPadding: Theme.space4

                        FormattedHtmlText {
                            id: questionText
                            objectName: "questionText"
                            width: parent.width
                            source: screen.question.text || ""
                            color: Theme.ink
                            font.family: Theme.fontFamily
                            font.pixelSize: Theme.fontTitle
                            font.weight: Font.Bold
                            lineHeight: 1.3
                            Accessible.role: Accessible.StaticText
                            // Read out as the text it shows, never as its markup.
                            Accessible.name: FormattedTextSupport.isMarkup(source) ? QuestionSupport.plainText(source)
                                                                                   : FormattedTextSupport.plain(source)
                        }

                        // A fresh answer view for every question shown, made with the question
                        // and its stored answer as they are then. From a file of its own: Qt 6.4's
                        // Loader cannot make an inline component of a file with "pragma
                        // ComponentBehavior: Bound".
                        Loader {
                            id: answerSlot

                            function renew() {
                                answerSlot.setSource(Qt.resolvedUrl("ExamAnswerView.qml"), {
                                    controller: screen.controller,
                                    question: screen.controller.currentQuestion,
                                    statement: questionText
                                });
                            }

                            width: questionColumn.width
                            active: screen.controller.payloadValid
                            Component.onCompleted: answerSlot.renew()
                            onLoaded: screen._focusAnswer(answerSlot.item)

                            Connections {
                                target: screen.controller

                                function onCurrentIndexChanged() {
                                    answerSlot.renew();
                                }
                            }
                        }
                    }
                }

                ExamNavigationBar {
                    id: navigation

                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.bottom: parent.bottom
                    anchors.bottomMargin: Theme.space6
                    controller: screen.controller
                }
            }

            // Once the exam is being handed in, nothing on it can be pressed.
            MouseArea {
                objectName: "inputBlocker"
                anchors.fill: parent
                visible: screen.controller.inputBlocked
                acceptedButtons: Qt.AllButtons
                hoverEnabled: true
                preventStealing: true
                onWheel: wheel => wheel.accepted = true
            }
        }

        OfflineOverlay {
            objectName: "offlineOverlay"
            anchors.fill: parent
            visible: screen.controller.isOffline
            source: content
        }
    }
}
