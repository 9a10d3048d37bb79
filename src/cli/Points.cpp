#include "cli/Points.h"

#include <charconv>

namespace sekiran {

std::optional<std::uint64_t> ReadPoints(std::string_view text, std::uint64_t maxWhole)
{
    const std::size_t dot = text.find('.');
    const std::string_view whole = text.substr(0, dot);
    std::string_view decimals = dot == std::string_view::npos ? std::string_view() : text.substr(dot + 1);
    if (whole.empty() || (dot != std::string_view::npos && decimals.empty()))
        return std::nullopt;
    std::uint64_t value = 0;
    // from_chars takes digits alone for an unsigned type: no sign, blank or prefix.
    const auto [end, error] = std::from_chars(whole.data(), whole.data() + whole.size(), value);
    if (error != std::errc() || end != whole.data() + whole.size() || value > maxWhole)
        return std::nullopt;
    std::uint64_t fraction = 0;
    for (std::size_t i = 0; i < decimals.size(); ++i) {
        const char digit = decimals[i];
        if (digit < '0' || digit > '9' || (i >= PointsDecimals && digit != '0'))
            return std::nullopt;
        if (i < PointsDecimals)
            fraction = fraction * 10 + static_cast<std::uint64_t>(digit - '0');
    }
    for (std::size_t i = decimals.size(); i < PointsDecimals; ++i)
        fraction *= 10;
    value = value * PointsUnit + fraction;
    if (value > maxWhole * PointsUnit)
        return std::nullopt;
    return value;
}

std::string PointsText(std::uint64_t thousandths)
{
    std::string text = std::to_string(thousandths / PointsUnit);
    std::uint64_t fraction = thousandths % PointsUnit;
    if (fraction == 0)
        return text;
    std::string decimals = std::to_string(fraction + PointsUnit).substr(1);
    decimals.erase(decimals.find_last_not_of('0') + 1);
    return text + "." + decimals;
}

std::uint64_t ScaledPoints(std::uint64_t part, std::uint64_t whole, std::uint64_t scale)
{
    if (whole == 0)
        return 0;
    const unsigned __int128 product = static_cast<unsigned __int128>(part) * scale;
    return static_cast<std::uint64_t>((product + whole / 2) / whole);
}

}  // namespace sekiran
