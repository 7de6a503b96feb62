#pragma once

#include <QAbstractListModel>
#include <QtQml/qqml.h>

namespace korvane {

// Qt 6.4 describes the item model bases in no QML module, so qmllint and the QML compiler would
// not know the type of the list models controllers hand to the views. Declared here, once, for
// every module that imports the widgets.
struct AbstractItemModelForeign {
    Q_GADGET
    QML_FOREIGN(QAbstractItemModel)
    QML_ANONYMOUS
};

struct AbstractListModelForeign {
    Q_GADGET
    QML_FOREIGN(QAbstractListModel)
    QML_ANONYMOUS
};

} // namespace korvane
