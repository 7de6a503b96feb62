#include "utils/failure.h"

namespace korvane {

Failure::Failure(QString text)
    : _text(std::move(text))
    , _utf8(_text.toStdString())
{
}

Failure Failure::withMessage(const QString& message)
{
    return Failure(QStringLiteral("Exception: ") + message);
}

Failure Failure::withText(const QString& text)
{
    return Failure(text);
}

QString failureText(const std::exception_ptr& failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const Failure& known) {
        return known.text();
    } catch (const std::exception& other) {
        return QString::fromUtf8(other.what());
    } catch (...) {
        return QStringLiteral("Unknown failure");
    }
}

} // namespace korvane
