/*
 * Serves a vector of tiles, handed over at construction, as a flat list whose row numbers are
 * positions in that vector. No row is added or removed later, so the one change signalled to views
 * is a new subtitle.
 */
#include "screens/hub/module_tile_model.h"

namespace korvane {

ModuleTileModel::ModuleTileModel(std::vector<Tile> tiles, QObject* parent)
    : QAbstractListModel(parent)
    , _tiles(std::move(tiles))
{
}

int ModuleTileModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent would be a tile, and tiles have no children.
    return parent.isValid() ? 0 : int(_tiles.size());
}

QVariant ModuleTileModel::data(const QModelIndex& index, int role) const
{
    // An index past the end or from another model gives an empty value instead of reaching at(),
    // which would throw.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Tile& tile = _tiles.at(std::size_t(index.row()));
    switch (role) {
    case TitleRole:
    case Qt::DisplayRole:
        return tile.title;
    case SubtitleRole:
        return tile.subtitle;
    case BadgeRole:
        return tile.badge;
    case IconRole:
        return tile.icon;
    case HighlightedRole:
        return tile.highlighted;
    default:
        return {};
    }
}

QHash<int, QByteArray> ModuleTileModel::roleNames() const
{
    return { { TitleRole, "title" }, { SubtitleRole, "subtitle" }, { BadgeRole, "badge" }, { IconRole, "icon" },
        { HighlightedRole, "highlighted" } };
}

void ModuleTileModel::setSubtitle(int row, const QString& subtitle)
{
    if (row < 0 || row >= int(_tiles.size()) || _tiles[std::size_t(row)].subtitle == subtitle)
        return;
    _tiles[std::size_t(row)].subtitle = subtitle;
    const QModelIndex changed = index(row);
    emit dataChanged(changed, changed, { SubtitleRole });
}

} // namespace korvane
