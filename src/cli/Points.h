#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace sekiran {

// Points are kept in thousandths, so that a case may be worth 0.5 or 0.125
// and every sum is exact: "1.5" is 1500.
inline constexpr std::uint64_t PointsUnit = 1000;
inline constexpr int PointsDecimals = 3;

// Plain digits with up to three decimals after a ".", each of the whole
// and the decimals present where the "." is written ("2", "0.5", "2.250");
// further decimals may be written as long as they are 0 ("100.00000").
// Nothing when the text is not of this form or the value is above `maxWhole`.
std::optional<std::uint64_t> ReadPoints(std::string_view text, std::uint64_t maxWhole);

// The shortest decimal of a number of thousandths: "1.5", "2", "0.125".
std::string PointsText(std::uint64_t thousandths);

// `part` of `whole` scaled to `scale`, rounded to the nearest thousandth (half
// up), all in thousandths; 0 when `whole` is 0.
std::uint64_t ScaledPoints(std::uint64_t part, std::uint64_t whole, std::uint64_t scale);

}  // namespace sekiran
