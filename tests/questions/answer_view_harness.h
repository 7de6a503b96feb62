#pragma once

#include "questions/question_factory.h"
#include "widgets/widget_test_support.h"

#include <QDir>
#include <QJSValue>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Korvane_WidgetsPlugin)
Q_IMPORT_QML_PLUGIN(Korvane_QuestionsPlugin)

namespace korvane::test {

// The exam screen's side of a question view, as small as it gets: it creates the view for one
// question with the stored answer, keeps every reported value (as JSON text, in key order) and
// passes it back as the stored answer.
inline const char* const kOwnerQml = R"(
import QtQuick
import Korvane.Widgets
import Korvane.Questions

Window {
    id: owner
    width: 720
    height: 640
    color: Theme.pageGrey

    property var question
    property var answer
    property var reports: []

    function open(question, answerJson) {
        owner.question = question;
        store(answerJson);
        loader.active = true;
    }
    function store(answerJson) {
        owner.answer = answerJson.length > 0 ? JSON.parse(answerJson) : undefined;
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
            answer: owner.answer
            onAnswered: value => {
                owner.reports = owner.reports.concat([JSON.stringify(value)]);
                owner.answer = value;
            }
        }
    }
}
)";

class AnswerViewHarness {
public:
    QmlView view { QByteArray(kOwnerQml) };

    // Creates the view of `question` (its "type", or "mcq") with the stored answer given as JSON
    // text, "" for none. Nothing has run after the build pass yet when this returns.
    [[nodiscard]] bool open(const Json& question, const QString& storedJson = {})
    {
        if (!view.window || !view.show())
            return false;
        const Json* type = jsonMember(question, "type");
        const QString typeName
            = type && type->is_string() ? QString::fromStdString(type->get<std::string>()) : QStringLiteral("mcq");
        const QVariant decision = QVariant::fromValue(QuestionFactory::build(typeName, question));
        QMetaObject::invokeMethod(view.window, "open", Q_ARG(QVariant, decision), Q_ARG(QVariant, storedJson));
        return item(QStringLiteral("answerView")) != nullptr;
    }

    // The owner's stored answer changes, as after a report or by other means.
    void store(const QString& storedJson) const
    {
        QMetaObject::invokeMethod(view.window, "store", Q_ARG(QVariant, storedJson));
    }

    [[nodiscard]] QStringList reports() const
    {
        return view.window->property("reports").value<QJSValue>().toVariant().toStringList();
    }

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
