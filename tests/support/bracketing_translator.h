#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QTranslator>

namespace korvane::test {

// A translation of one context that brackets every text asked for in it: a text on screen shows
// whether it went through the translation, and when. Installed for its lifetime.
class BracketingTranslator : public QTranslator {
public:
    explicit BracketingTranslator(QByteArray context)
        : _context(std::move(context))
    {
        QCoreApplication::installTranslator(this);
    }

    [[nodiscard]] bool isEmpty() const override { return false; }
    [[nodiscard]] QString translate(
        const char* context, const char* sourceText, const char* /*disambiguation*/, int /*n*/) const override
    {
        if (_context != context)
            return {};
        return QStringLiteral("[%1]").arg(QString::fromUtf8(sourceText));
    }

private:
    QByteArray _context;
};

} // namespace korvane::test
