#include "gui/MemoryGridModel.h"

#include "gui/ShiftJisText.h"
#include "gui/ShownText.h"

namespace sekiran {

MemoryGridModel::MemoryGridModel(const HoleMemory& memory, QObject* parent)
    : GridModel(HoleMemory::HoleCount, {ShownText(TextId::MemoryHeaderCount)}, parent), memory_(memory)
{
    for (int hole = 1; hole <= HoleMemory::HoleCount; ++hole)
        Take(hole);
}

QVariant MemoryGridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    return shown_[index.row()].Text;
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

void MemoryGridModel::Take(int hole)
{
    Shown& shown = shown_[hole - 1];
    const std::string text = memory_.CellText(hole);
    shown.Typed = memory_.CellTyped(hole);
    shown.Count = memory_.Count(hole);
    shown.TypedText = shown.Typed ? text : std::string();
    shown.Text = DecodeShiftJis(text);
}

void MemoryGridModel::Refresh()
{
    RefreshRows([this](int hole) { return Differs(hole); }, [this](int hole) { Take(hole); });
}

}  // namespace sekiran
