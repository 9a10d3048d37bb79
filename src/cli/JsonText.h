#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace sekiran {

// A JSON string of `text` made Printable: well-formed UTF-8 without control characters.
std::string Json(std::string_view text);

// `part` of `whole` as a JSON number from 0 to 1, the shortest decimal that
// reads back as the same double; 1 when `whole` is 0.
std::string JsonFraction(std::uint64_t part, std::uint64_t whole);

}  // namespace sekiran
