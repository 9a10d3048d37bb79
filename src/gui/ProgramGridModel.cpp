#include "gui/ProgramGridModel.h"

#include "gui/ChangedRows.h"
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
    for (int line = 1; line <= ProgramTable::LineCount; ++line)
        for (int column = 0; column < FieldCount; ++column)
            cells_[line - 1][column].Shown = program_.Text(line, Field(column + 1));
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
        cell.Text = DecodeShiftJis(cell.Shown);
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

bool ProgramGridModel::Differs(int line) const
{
    for (int column = 0; column < FieldCount; ++column)
        if (cells_[line - 1][column].Shown != program_.Text(line, Field(column + 1)))
            return true;
    return false;
}

void ProgramGridModel::Refresh()
{
    RefreshChangedRows(
        ProgramTable::LineCount, [this](int line) { return Differs(line); },
        [this](int line) {
            for (int column = 0; column < FieldCount; ++column) {
                Cell& cell = cells_[line - 1][column];
                cell.Shown = program_.Text(line, Field(column + 1));
                cell.Valid = false;
            }
        },
        [this](int first, int last) {
            emit dataChanged(index(first - 1, 0), index(last - 1, FieldCount - 1), {Qt::DisplayRole});
        });
}

}  // namespace sekiran
