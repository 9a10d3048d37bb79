#include "gui/MemoryGridModel.h"

#include "gui/ChangedRows.h"
#include "gui/ShiftJisText.h"
#include "machine/NumberFormat.h"

namespace sekiran {

namespace {
constexpr int HoleNumberWidth = 6;
}  // namespace

MemoryGridModel::MemoryGridModel(const HoleMemory& memory, QObject* parent)
    : QAbstractTableModel(parent), memory_(memory)
{
    for (int hole = 1; hole <= HoleMemory::HoleCount; ++hole) {
        Shown& shown = shown_[hole - 1];
        shown.Typed = memory_.CellTyped(hole);
        shown.Count = memory_.Count(hole);
        shown.TypedText = shown.Typed ? memory_.CellText(hole) : std::string();
        shown.Text = DecodeShiftJis(memory_.CellText(hole));
    }
}

int MemoryGridModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : HoleMemory::HoleCount;
}

int MemoryGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 1;
}

QVariant MemoryGridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    return shown_[index.row()].Text;
}

QVariant MemoryGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return section == 0 ? QStringLiteral("　石の数") : QVariant();
    return QString::fromStdString(FormatNumber(section + 1, HoleNumberWidth));
}

Qt::ItemFlags MemoryGridModel::flags(const QModelIndex& index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

bool MemoryGridModel::Differs(int hole) const
{
    const Shown& shown = shown_[hole - 1];
    const bool typed = memory_.CellTyped(hole);
    if (typed != shown.Typed)
        return true;
    // A cell shows its count until typed into, so a count compares cheaply.
    return typed ? memory_.CellText(hole) != shown.TypedText : memory_.Count(hole) != shown.Count;
}

void MemoryGridModel::Refresh()
{
    RefreshChangedRows(
        HoleMemory::HoleCount, [this](int hole) { return Differs(hole); },
        [this](int hole) {
            Shown& shown = shown_[hole - 1];
            const std::string text = memory_.CellText(hole);
            shown.Typed = memory_.CellTyped(hole);
            shown.Count = memory_.Count(hole);
            shown.TypedText = shown.Typed ? text : std::string();
            shown.Text = DecodeShiftJis(text);
        },
        [this](int first, int last) { emit dataChanged(index(first - 1, 0), index(last - 1, 0), {Qt::DisplayRole}); });
}

}  // namespace sekiran
