#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace sekiran {

// A JSON string of `text` made Printable: well-formed UTF-8 without control characters.
std::string Json(std::string_view text);

// Lines as one JSON string, each ending in a line end.
std::string JsonLines(const std::vector<std::string>& lines);

// `part` of `whole` as a JSON number from 0 to 1, the shortest decimal that
// reads back as the same double; 1 when `whole` is 0.
std::string JsonFraction(std::uint64_t part, std::uint64_t whole);

}  // namespace sekiran
