#pragma once

#include <cstddef>
#include <string_view>

namespace sekiran {

// The length of the well-formed UTF-8 sequence at the front of `text`, or 0
// when it does not start with one (also for an empty text).
std::size_t Utf8SequenceLength(std::string_view text);

// The bytes one replacement stands for when the character at the front of a
// non-empty `text` cannot be converted: a lead byte and the continuation bytes
// that follow it, up to the length the lead announces; 1 for a stray byte.
std::size_t Utf8CharacterLength(std::string_view text);

// The same for Shift-JIS (CP932): a lead byte and a byte that may follow it
// are one character; a lead byte without one stands alone, so that the next
// character (a blank, a TAB) is kept.
std::size_t ShiftJisCharacterLength(std::string_view text);

bool IsAscii(std::string_view text);

}  // namespace sekiran
