#pragma once

#include <QAbstractListModel>
#include <QString>

#include <QtQml/qqmlregistration.h>
#include <vector>

namespace korvane {

// The hub's module tiles, one row each: title, subtitle, badge, icon name and whether the tile
// is the highlighted one. Only a subtitle changes once the tiles exist.
class ModuleTileModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the hub's controller")

public:
    enum Role {
        TitleRole = Qt::UserRole + 1,
        SubtitleRole,
        BadgeRole,
        IconRole,
        HighlightedRole,
    };
    Q_ENUM(Role)

    struct Tile {
        QString title;
        QString subtitle;
        QString badge;
        QString icon;
        bool highlighted = false;
    };

    explicit ModuleTileModel(std::vector<Tile> tiles, QObject* parent = nullptr);

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    [[nodiscard]] const Tile& tile(int row) const { return _tiles.at(std::size_t(row)); }
    // Tells the views only when the text is new.
    void setSubtitle(int row, const QString& subtitle);

private:
    std::vector<Tile> _tiles;
};

} // namespace korvane
