import QtQuick
import Korvane.Questions
import Korvane.Screens.Exam

// The answer view of one shown question, made anew for each question the exam screen shows: its
// own field, matches and order, built from the question's stored answer.
QuestionAnswerView {
    id: answerView

    required property ExamScreenState controller
    // The statement above, whose text a screen reader says with the question's number.
    required property Item statement

    objectName: "answerView"
    // A screen reader says the question's number and text as the focus comes into its answer.
    Accessible.role: Accessible.Grouping
    Accessible.name: qsTr("Question %1 sur %2 : %3").arg(answerView.controller.currentIndex + 1)
                         .arg(answerView.controller.questionCount).arg(answerView.statement.Accessible.name)
    fieldName: qsTr("Réponse à la question %1").arg(answerView.controller.currentIndex + 1)
    answer: answerView.controller.currentAnswer
    // The question stays the one the view was made for, and its key travels with the value: a
    // late report of a view left behind cannot land on the question shown now.
    onAnsweredText: value => answerView.controller.recordTextAnswer(answerView.question.key, value)
    onAnsweredMatching: value => answerView.controller.recordMatchingAnswer(answerView.question.key, value)
}
