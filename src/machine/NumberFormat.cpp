#include "machine/NumberFormat.h"

#include <charconv>

namespace sekiran {

std::string FormatNumber(std::int64_t value, int width)
{
    // 20 characters hold any 64-bit value with its sign; the padding is added
    // outside the buffer, so no width can reach past it.
    char digits[20];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    const std::size_t length = static_cast<std::size_t>(end - digits);
    const std::size_t padding = width > 0 && static_cast<std::size_t>(width) > length ? width - length : 0;
    std::string text(padding, ' ');
    text.append(digits, length);
    return text;
}

}  // namespace sekiran
