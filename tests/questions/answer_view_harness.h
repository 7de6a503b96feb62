#pragma once

#include "questions/matching.h"
#include "questions/question_factory.h"
#include "questions/stored_answer.h"
#include "widgets/widget_test_support.h"

#include <QDir>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Korvane_WidgetsPlugin)
Q_IMPORT_QML_PLUGIN(Korvane_QuestionsPlugin)

namespace korvane::test {

// The exam screen's store of answers, for one question: what the view is given, and every
// report as JSON text (a text as a JSON string, matches as the list of {left, right} in their
// order).
class AnswerStore : public QObject {
    Q_OBJECT
    Q_PROPERTY(korvane::StoredAnswer answer READ answer NOTIFY answerChanged)

public:
    [[nodiscard]] StoredAnswer answer() const { return _answer; }
    [[nodiscard]] QStringList reports() const { return _reports; }

    // The stored answer as JSON text, "" for none.
    void store(const QString& answerJson)
    {
        if (answerJson.isEmpty()) {
            _answer = {};
        } else {
            const Json value = Json::parse(answerJson.toStdString());
            _answer = StoredAnswer::of(&value);
        }
        emit answerChanged();
    }

    Q_INVOKABLE void reportText(const QString& text) { report(Json(text.toStdString()), Json(text.toStdString())); }
    Q_INVOKABLE void reportMatching(const korvane::MatchingAnswer& matches)
    {
        report(matchesAsPairs(matches.matches()), matches.matches());
    }

signals:
    void answerChanged();

private:
    void report(const Json& shown, const Json& stored)
    {
        _reports.append(QString::fromStdString(shown.dump()));
        _answer = StoredAnswer::of(&stored);
        emit answerChanged();
    }

    StoredAnswer _answer;
    QStringList _reports;
};

// The exam screen's side of a question view, as small as it gets: it creates the view for one
// question with the stored answer and passes every report back as the stored answer.
inline const char* const kOwnerQml = R"(
import QtQuick
import Korvane.Widgets
import Korvane.Questions

Window {
    id: owner
    width: 720
    height: 640
    color: Theme.pageGrey

    property questionView question
    property QtObject store

    function open(question) {
        owner.question = question;
        loader.active = true;
    }

    // A focus stop on either side of the view, where Tab and Shift+Tab leave it for.
    Item {
        objectName: "focusBefore"
        activeFocusOnTab: true
    }
    Loader {
        id: loader
        active: false
        x: 24
        y: 24
        width: owner.width - 48
        sourceComponent: QuestionAnswerView {
            objectName: "answerView"
            question: owner.question
            answer: owner.store.answer
            onAnsweredText: value => owner.store.reportText(value)
            onAnsweredMatching: value => owner.store.reportMatching(value)
        }
    }
    Item {
        objectName: "focusAfter"
        activeFocusOnTab: true
    }
}
)";

class AnswerViewHarness {
public:
    AnswerStore answers;
    QmlView view { QByteArray(kOwnerQml), { { QStringLiteral("store"), QVariant::fromValue<QObject*>(&answers) } } };

    // Creates the view of `question` (its "type", or "mcq") with the stored answer given as JSON
    // text, "" for none. Nothing has run after the build pass yet when this returns.
    [[nodiscard]] bool open(const Json& question, const QString& storedJson = {})
    {
        if (!view.window || !view.show())
            return false;
        const Json* type = jsonMember(question, "type");
        const QString typeName
            = type && type->is_string() ? QString::fromStdString(type->get<std::string>()) : QStringLiteral("mcq");
        answers.store(storedJson);
        const QVariant decision = QVariant::fromValue(QuestionFactory::build(typeName, question));
        QMetaObject::invokeMethod(view.window, "open", Q_ARG(QVariant, decision));
        return item(QStringLiteral("answerView")) != nullptr;
    }

    // The owner's stored answer changes, as after a report or by other means.
    void store(const QString& storedJson) { answers.store(storedJson); }

    [[nodiscard]] QStringList reports() const { return answers.reports(); }

    [[nodiscard]] QQuickItem* item(const QString& name) const { return findItem(view.window->contentItem(), name); }
    [[nodiscard]] QQuickItem* item(QQuickItem* within, const QString& name) const { return findItem(within, name); }
    [[nodiscard]] QQuickItem* widget() const
    {
        return item(QStringLiteral("answerView"))->property("widget").value<QQuickItem*>();
    }

    void click(QQuickItem* target) const
    {
        QTest::mouseClick(view.window, Qt::LeftButton, {}, sceneRect(target).center().toPoint());
    }

    // Lets the deferred work of the build pass and anything it causes run.
    static void settle()
    {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        QTest::qWait(20);
    }

    // The window fitted to the view, grabbed, and kept as `name` for a look at the result.
    QImage grab(const QString& name) const
    {
        view.window->setHeight(int(item(QStringLiteral("answerView"))->height()) + 48);
        QTest::qWait(20);
        const QImage image = view.window->grabWindow();
        korvane::test::saveScreenshot(image, name);
        return image;
    }
};

inline Json parseJson(const char* text)
{
    return Json::parse(text);
}

} // namespace korvane::test
