import QtQuick
import Korvane.Questions

// The answer part of the shown question: the view the question model chose, given the stored
// answer, reporting each new answer value. The exam screen creates one per question key and
// keeps it while that question is shown, passing back every reported value as `answer`.
Item {
    id: root

    // The model's decision for the question (questionViewVariant): "view" and its inputs.
    property var question: ({})
    // The stored answer: text, an ordered object for matching, or undefined.
    property var answer

    signal answered(var value)

    readonly property string view: question && question.view ? question.view : "invalid"
    readonly property Item widget: loader.item

    implicitWidth: 640
    implicitHeight: loader.item ? loader.item.implicitHeight : 0

    Loader {
        id: loader
        width: root.width
        sourceComponent: ({
                "mcq": mcqView,
                "true_false": trueFalseView,
                "short_answer": shortAnswerView,
                "matching": matchingView,
                "coding": codingView,
                "tracing": tracingView,
                "scenario": scenarioView
            })[root.view] || invalidView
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
            pairs: root.question.pairs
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
