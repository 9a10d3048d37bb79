#pragma once

#include <cstdint>
#include <string_view>

namespace sekiran {

// The integer conversion used everywhere: leading blanks (0x20 only), then
// either a signed decimal in the 32-bit range or "$", "x", "X", "0x", "0X"
// with up to eight significant hex digits taken as a signed 32-bit pattern.
// The form must reach the end of the text; anything else gives `fallback`.
std::int32_t ToInt(std::string_view text, std::int32_t fallback);

}  // namespace sekiran
