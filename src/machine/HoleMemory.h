#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "machine/Limits.h"

namespace sekiran {

// The holes 1..HoleCount: a stone count each, and the text of each hole's cell in the
// memory grid. A cell shows its count until the user types into it; the typed
// text reaches the count only through CommitMemory.
class HoleMemory {
public:
    static constexpr int HoleCount = MachineLimits::LastHole;
    static constexpr int CellWidth = 10;

    HoleMemory() { ClearMemory(); }

    std::uint32_t Count(int hole) const { return counts_[hole]; }
    bool CellTyped(int hole) const { return typed_[hole]; }
    std::string CellText(int hole) const;
    // The user's edit of a cell (holes 1..HoleCount).
    void SetCellText(int hole, std::string text);

    // Stores the count and rewrites the cell; a hole outside 1..HoleCount fails the range check.
    void SetMemory(int hole, std::uint32_t count)
    {
        if (hole < 1 || hole > HoleCount)
            ThrowRange();
        SetCountOf(hole, count);
    }
    // The same store for a hole already known to be 1..HoleCount.
    void SetCountOf(int hole, std::uint32_t count)
    {
        counts_[hole] = count;
        typed_[hole] = false;
    }
    void ClearMemory();
    // Reads every cell into its count in hole order; a negative text stops the
    // commit at that hole with the range error, the holes before it done.
    void CommitMemory();

private:
    [[noreturn]] static void ThrowRange();

    std::array<std::uint32_t, HoleCount + 1> counts_{};
    std::array<bool, HoleCount + 1> typed_{};
    std::array<std::string, HoleCount + 1> texts_;
};

// The count's cell text: unsigned, right-aligned in ten characters.
std::string CountText(std::uint32_t count);

}  // namespace sekiran
