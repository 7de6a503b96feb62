import QtQuick
import Korvane.Questions

// The answer part of the shown question: the view the question model chose, given the stored
// answer, reporting each new answer: a text, or the matches of a matching question. The exam
// screen creates one per question key and keeps it while that question is shown, passing back
// every reported answer as `answer`.
Item {
    id: root

    // The model's decision for the question: the kind of view and its inputs.
    property questionView question
    property storedAnswer answer
    // What a screen reader calls the answer's text field, where it has one.
    property string fieldName: qsTr("Réponse")

    signal answeredText(string value)
    signal answeredMatching(matchingAnswer value)

    // The view in use, for a look from outside.
    readonly property QtObject widget: loader.item

    implicitWidth: 640
    // A loader takes its item's implicit size.
    implicitHeight: loader.item ? loader.implicitHeight : 0

    Loader {
        id: loader
        width: root.width
        sourceComponent: {
            switch (root.question.kind) {
            case QuestionView.Mcq:
                return mcqView;
            case QuestionView.TrueFalse:
                return trueFalseView;
            case QuestionView.ShortAnswer:
                return shortAnswerView;
            case QuestionView.Matching:
                return matchingView;
            case QuestionView.Coding:
                return codingView;
            case QuestionView.Tracing:
                return tracingView;
            case QuestionView.Scenario:
                return scenarioView;
            default:
                return invalidView;
            }
        }
    }

    // Qt 6.4's Loader cannot create the components of a file with "pragma ComponentBehavior:
    // Bound" ("Cannot instantiate bound component outside its creation context"), and without it
    // its qmllint reports every use of `root` inside a Component, though the lookup is sound.
    // qmllint disable unqualified
    Component {
        id: mcqView
        MCQWidget {
            choices: root.question.choices
            answer: root.answer
            onAnswered: value => root.answeredText(value)
        }
    }
    Component {
        id: trueFalseView
        TrueFalseWidget {
            choices: root.question.choices
            answer: root.answer
            onAnswered: value => root.answeredText(value)
        }
    }
    Component {
        id: shortAnswerView
        ShortAnswerWidget {
            fieldName: root.fieldName
            answer: root.answer
            onAnswered: value => root.answeredText(value)
        }
    }
    Component {
        id: matchingView
        MatchingWidget {
            leftItems: root.question.leftItems
            rightItems: root.question.rightItems
            answer: root.answer
            onAnswered: value => root.answeredMatching(value)
        }
    }
    Component {
        id: codingView
        CodingWidget {
            fieldName: root.fieldName
            startingCode: root.question.code
            language: root.question.language
            answer: root.answer
            onAnswered: value => root.answeredText(value)
        }
    }
    Component {
        id: tracingView
        TracingWidget {
            code: root.question.code
            choices: root.question.choices
            answer: root.answer
            onAnswered: value => root.answeredText(value)
        }
    }
    Component {
        id: scenarioView
        ScenarioWidget {
            fieldName: root.fieldName
            scenario: root.question.scenario
            subQuestion: root.question.subQuestion
            answer: root.answer
            onAnswered: value => root.answeredText(value)
        }
    }
    // qmllint enable unqualified
    Component {
        id: invalidView
        InvalidQuestionWidget {}
    }
}
