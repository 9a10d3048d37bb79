#include "gui/ProgramGridModel.h"

#include "gui/ShiftJisText.h"
#include "machine/NumberFormat.h"

namespace sekiran {

namespace {
const char* const FieldHeaders[] = {"　動作", "　対象", "　コメント"};
constexpr int RowNumberWidth = 6;
}  // namespace

ProgramGridModel::ProgramGridModel(const ProgramTable& program, QObject* parent)
    : QAbstractTableModel(parent), program_(program)
{
}

int ProgramGridModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ProgramTable::LineCount;
}

int ProgramGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : FieldCount;
}

QVariant ProgramGridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    Cell& cell = cells_[index.row()][index.column()];
    if (!cell.Valid) {
        cell.Text = DecodeShiftJis(program_.Text(index.row() + 1, Field(index.column() + 1)));
        cell.Valid = true;
    }
    return cell.Text;
}

QVariant ProgramGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return section >= 0 && section < FieldCount ? QString::fromUtf8(FieldHeaders[section]) : QVariant();
    return QString::fromStdString(FormatNumber(section + 1, RowNumberWidth));
}

Qt::ItemFlags ProgramGridModel::flags(const QModelIndex& index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

void ProgramGridModel::LinesChanged(int firstLine, int lastLine)
{
    for (int line = firstLine; line <= lastLine; ++line)
        for (Cell& cell : cells_[line - 1])
            cell.Valid = false;
    emit dataChanged(index(firstLine - 1, 0), index(lastLine - 1, FieldCount - 1), {Qt::DisplayRole});
}

}  // namespace sekiran
