#include "machine/ToInt.h"

namespace sekiran {

namespace {

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

}  // namespace

std::int32_t ToInt(std::string_view text, std::int32_t fallback)
{
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    std::string_view s = text.substr(i);
    if (s.empty())
        return fallback;

    std::size_t digitsAt = 0;
    if (s[0] == '$' || s[0] == 'x' || s[0] == 'X')
        digitsAt = 1;
    else if (s.size() >= 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X'))
        digitsAt = 2;
    if (digitsAt > 0) {
        if (digitsAt == s.size())
            return fallback;
        std::uint64_t value = 0;
        for (std::size_t j = digitsAt; j < s.size(); ++j) {
            int d = HexDigit(s[j]);
            if (d < 0)
                return fallback;
            value = value * 16 + d;
            // Leading zeros are not significant; a ninth significant digit is.
            if (value > 0xFFFFFFFFu)
                return fallback;
        }
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
    }

    bool negative = false;
    std::size_t j = 0;
    if (s[0] == '-' || s[0] == '+') {
        negative = s[0] == '-';
        j = 1;
    }
    if (j == s.size())
        return fallback;
    std::int64_t value = 0;
    for (; j < s.size(); ++j) {
        if (s[j] < '0' || s[j] > '9')
            return fallback;
        value = value * 10 + (s[j] - '0');
        if (value > 2147483648LL)
            return fallback;
    }
    if (negative)
        value = -value;
    if (value > INT32_MAX)
        return fallback;
    return static_cast<std::int32_t>(value);
}

}  // namespace sekiran
