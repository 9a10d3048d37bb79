#pragma once

#include <cstdint>

#include "machine/Errors.h"
#include "machine/Limits.h"

namespace sekiran {

// A program line number: 8 bits. Anything outside 0..LineNumberMax fails the range check.
inline std::uint8_t CheckedLineNumber(std::int64_t value)
{
    if (value < 0 || value > MachineLimits::LineNumberMax)
        throw RangeError();
    return static_cast<std::uint8_t>(value);
}

// A signed value stored into an unsigned 32-bit count.
inline std::uint32_t CheckedCount(std::int64_t value)
{
    if (value < 0 || value > UINT32_MAX)
        throw RangeError();
    return static_cast<std::uint32_t>(value);
}

}  // namespace sekiran
