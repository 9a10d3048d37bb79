#pragma once

#include <array>
#include <string>

namespace sekiran {

// The two grids' column widths in pixels, the fixed column first.
inline constexpr std::array<int, 4> ProgramColumnWidths = {72, 96, 96, 192};
inline constexpr std::array<int, 2> MemoryColumnWidths = {72, 128};

// A row's number as the fixed column shows it: right-aligned in six characters.
std::string RowNumberText(int row);

}  // namespace sekiran
