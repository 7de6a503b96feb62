import QtQuick
import Korvane.Questions

// The answer part of the shown question: the view the question model chose, given the stored
// answer, reporting each new answer value. The exam screen creates one per question key and
// keeps it while that question is shown, passing back every reported value as `answer`.
Item {
    id: root

    // The model's decision for the question: the kind of view and its inputs.
    property questionView question
    // The stored answer: text, a list of {left, right} for matching, or undefined.
    property var answer

    signal answered(var value)

    readonly property Item widget: loader.item as Item

    implicitWidth: 640
    implicitHeight: root.widget ? root.widget.implicitHeight : 0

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

    Component {
        id: mcqView
        MCQWidget {
            choices: root.question.choices
            answer: root.answer
            onAnswered: value => root.answered(value)
        }
    }
    Component {
        id: trueFalseView
        TrueFalseWidget {
            choices: root.question.choices
            answer: root.answer
            onAnswered: value => root.answered(value)
        }
    }
    Component {
        id: shortAnswerView
        ShortAnswerWidget {
            answer: root.answer
            onAnswered: value => root.answered(value)
        }
    }
    Component {
        id: matchingView
        MatchingWidget {
            leftItems: root.question.leftItems
            rightItems: root.question.rightItems
            answer: root.answer
            onAnswered: value => root.answered(value)
        }
    }
    Component {
        id: codingView
        CodingWidget {
            startingCode: root.question.code
            language: root.question.language
            answer: root.answer
            onAnswered: value => root.answered(value)
        }
    }
    Component {
        id: tracingView
        TracingWidget {
            code: root.question.code
            choices: root.question.choices
            answer: root.answer
            onAnswered: value => root.answered(value)
        }
    }
    Component {
        id: scenarioView
        ScenarioWidget {
            scenario: root.question.scenario
            subQuestion: root.question.subQuestion
            answer: root.answer
            onAnswered: value => root.answered(value)
        }
    }
    Component {
        id: invalidView
        InvalidQuestionWidget {}
    }
}
