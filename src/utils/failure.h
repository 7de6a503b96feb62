#pragma once

#include <QString>

#include <exception>
#include <string>

namespace korvane {

// The one failure type whose text a screen shows. A failure the client raises itself reads
// "Exception: " followed by its message; transport failures keep their own text, with the
// markers the friendly mapping looks for ("SocketException", "ClientException").
class Failure : public std::exception {
public:
    // A failure of the client's own, text "Exception: <message>".
    static Failure withMessage(const QString& message);
    // A failure whose text is given whole.
    static Failure withText(const QString& text);

    [[nodiscard]] const QString& text() const { return _text; }
    [[nodiscard]] const char* what() const noexcept override { return _utf8.c_str(); }

private:
    explicit Failure(QString text);

    QString _text;
    std::string _utf8;
};

// The text form of any caught failure: a Failure's own text, another exception's what().
QString failureText(const std::exception_ptr& failure);

} // namespace korvane
