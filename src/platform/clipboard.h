#pragma once

#include <QCoro/QCoroTask>
#include <QString>

namespace korvane {

class Clipboard {
public:
    virtual ~Clipboard() = default;
    virtual QCoro::Task<> setText(QString text) = 0;
};

} // namespace korvane
