import QtQuick
import Korvane.Questions

// One of each question widget, with stand-in content, made once and thrown away. The first
// widget of a kind costs two to three times what the next ones do: the engine builds the caches
// of its types then (the selectors of matching, the text areas, the code panel). Made in idle
// time while the student reads the first question, this moves that cost off the first switch
// to each kind. Never shown, never in a window: it reports to no one.
Item {
    MCQWidget {
        choices: ["A", "B"]
    }
    TrueFalseWidget {
        choices: ["Vrai", "Faux"]
    }
    ShortAnswerWidget {}
    MatchingWidget {
        leftItems: ["A"]
        rightItems: ["B"]
    }
    CodingWidget {
        startingCode: "x"
        language: "python"
    }
    TracingWidget {
        code: "x"
        choices: ["A"]
    }
    ScenarioWidget {
        scenario: "A"
        subQuestion: "B"
    }
}
