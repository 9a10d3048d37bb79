#include "machine/HoleMemory.h"

#include <charconv>
#include <optional>
#include <string_view>
#include <utility>

#include "machine/CheckedArithmetic.h"
#include "machine/NumberFormat.h"
#include "machine/ToInt.h"

namespace sekiran {

namespace {

// A plain decimal above the signed range (2147483648..4294967295), as a large
// count's own cell shows it: leading blanks, an optional '+', digits only.
std::optional<std::uint32_t> LargeCount(std::string_view text)
{
    std::size_t i = text.find_first_not_of(' ');
    if (i != std::string_view::npos && text[i] == '+')
        ++i;
    if (i >= text.size())
        return std::nullopt;
    std::uint64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data() + i, end, value);
    if (error != std::errc() || stop != end || value <= INT32_MAX || value > UINT32_MAX)
        return std::nullopt;
    return static_cast<std::uint32_t>(value);
}

}  // namespace

std::string CountText(std::uint32_t count)
{
    return FormatNumber(count, HoleMemory::CellWidth);
}

void HoleMemory::ThrowRange()
{
    throw RangeError();
}

std::string HoleMemory::CellText(int hole) const
{
    return typed_[hole] ? texts_[hole] : CountText(counts_[hole]);
}

void HoleMemory::SetCellText(int hole, std::string text)
{
    if (hole < 1 || hole > HoleCount)
        ThrowRange();
    texts_[hole] = std::move(text);
    typed_[hole] = true;
}

void HoleMemory::ClearMemory()
{
    for (int h = 1; h <= HoleCount; ++h)
        SetMemory(h, 0);
}

void HoleMemory::CommitMemory()
{
    for (int h = 1; h <= HoleCount; ++h) {
        const std::string text = CellText(h);
        if (auto large = LargeCount(text)) {
            SetMemory(h, *large);
            continue;
        }
        SetMemory(h, CheckedCount(ToInt(text, 0)));
    }
}

}  // namespace sekiran
