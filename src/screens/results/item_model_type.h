#pragma once

#include <QAbstractItemModel>
#include <QtQml/qqml.h>

namespace korvane {

// Qt 6.4 ships no QML description of QAbstractItemModel, so qmllint and the QML compiler would
// not know the type of the models the controllers hand to the views. This declares it for them.
struct ItemModelType {
    Q_GADGET
    QML_FOREIGN(QAbstractItemModel)
    QML_ANONYMOUS
};

} // namespace korvane
