#include "gui/GridModel.h"

#include <utility>

#include "screen/Grids.h"

namespace sekiran {

GridModel::GridModel(int rows, QStringList columnHeaders, QObject* parent)
    : QAbstractTableModel(parent), rows_(rows), columnHeaders_(std::move(columnHeaders))
{}

int GridModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : rows_;
}

int GridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(columnHeaders_.size());
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return section >= 0 && section < columnHeaders_.size() ? columnHeaders_[section] : QVariant();
    return QString::fromStdString(RowNumberText(section + 1));
}

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

void GridModel::ReportRows(int first, int last)
{
    emit dataChanged(index(first - 1, 0), index(last - 1, columnCount() - 1), {Qt::DisplayRole});
}

}  // namespace sekiran
