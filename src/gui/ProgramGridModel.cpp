#include "gui/ProgramGridModel.h"

#include "gui/ShiftJisText.h"
#include "gui/ShownText.h"

namespace sekiran {

ProgramGridModel::ProgramGridModel(const ProgramTable& program, QObject* parent)
    : GridModel(ProgramTable::LineCount,
                {ShownText(TextId::ProgramHeaderOperation), ShownText(TextId::ProgramHeaderOperand),
                 ShownText(TextId::ProgramHeaderComment)},
                parent),
      program_(program)
{
    for (int line = 1; line <= ProgramTable::LineCount; ++line)
        Take(line);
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

bool ProgramGridModel::Differs(int line) const
{
    for (int column = 0; column < FieldCount; ++column)
        if (cells_[line - 1][column].Shown != program_.Text(line, Field(column + 1)))
            return true;
    return false;
}

void ProgramGridModel::Take(int line)
{
    for (int column = 0; column < FieldCount; ++column) {
        Cell& cell = cells_[line - 1][column];
        cell.Shown = program_.Text(line, Field(column + 1));
        cell.Valid = false;
    }
}

void ProgramGridModel::Refresh()
{
    RefreshRows([this](int line) { return Differs(line); }, [this](int line) { Take(line); });
}

}  // namespace sekiran
