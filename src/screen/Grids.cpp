#include "screen/Grids.h"

#include "machine/NumberFormat.h"

namespace sekiran {

namespace {
constexpr int RowNumberWidth = 6;
}  // namespace

std::string RowNumberText(int row)
{
    return FormatNumber(row, RowNumberWidth);
}

}  // namespace sekiran
