#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace sekiran {

// What the execution line and step count fields read until the first Prepare.
inline constexpr const char* ConsoleDesignText = "1234567890";

// The execution line or the step count as its console field shows it:
// right-aligned in nine characters, unsigned.
std::string ConsoleNumber(std::uint32_t value);

// The yield interval that the steps-each field's text asks for: a text that
// is no number asks for the default, 0 runs as 1, and a negative number
// fails the range check.
std::uint32_t StepsEachFromText(std::string_view text);

}  // namespace sekiran
