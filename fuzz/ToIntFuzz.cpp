// ToInt against a reading of its rules one by one, on arbitrary texts.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "machine/ToInt.h"

namespace {

bool IsDecimal(char c)
{
    return c >= '0' && c <= '9';
}
bool IsHex(char c)
{
    return IsDecimal(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// The value the text stands for, or nothing when it takes the default.
std::optional<std::int32_t> Reference(std::string text)
{
    std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return std::nullopt;
    text.erase(0, first);

    bool hex = false, negative = false;
    std::string digits;
    if (text.rfind("0x", 0) == 0 || text.rfind("0X", 0) == 0) {
        hex = true;
        digits = text.substr(2);
    } else if (text[0] == '$' || text[0] == 'x' || text[0] == 'X') {
        hex = true;
        digits = text.substr(1);
    } else if (text[0] == '-' || text[0] == '+') {
        negative = text[0] == '-';
        digits = text.substr(1);
    } else {
        digits = text;
    }
    if (digits.empty())
        return std::nullopt;
    for (char c : digits)
        if (!(hex ? IsHex(c) : IsDecimal(c)))
            return std::nullopt;

    std::size_t significant = digits.find_first_not_of('0');
    std::string value = significant == std::string::npos ? "0" : digits.substr(significant);
    if (hex) {
        if (value.size() > 8)
            return std::nullopt;
        std::uint32_t pattern = static_cast<std::uint32_t>(std::stoul(value, nullptr, 16));
        return static_cast<std::int32_t>(pattern);
    }
    // Compared as digit strings of equal length, the order is the numbers' order.
    std::string limit = negative ? "2147483648" : "2147483647";
    if (value.size() > limit.size() || (value.size() == limit.size() && value > limit))
        return std::nullopt;
    long long number = std::stoll(value);
    return static_cast<std::int32_t>(negative ? -number : number);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string text(reinterpret_cast<const char*>(data), size);
    std::optional<std::int32_t> expected = Reference(text);
    for (std::int32_t fallback : {-99, 0, INT32_MIN}) {
        std::int32_t got = sekiran::ToInt(text, fallback);
        if (got != expected.value_or(fallback)) {
            std::fprintf(stderr, "ToInt gave %d, the rules %d (default %d)\n", got, expected.value_or(fallback),
                         fallback);
            std::abort();
        }
    }
    return 0;
}
