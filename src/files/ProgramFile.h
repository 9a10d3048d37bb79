#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

#include "files/ReplaceFile.h"
#include "machine/Errors.h"
#include "machine/ProgramTable.h"

namespace sekiran {

// The bytes of the program table as its file holds them.
std::string ProgramText(const ProgramTable& program);

// The reader's overflows, told apart so that the runner can say what a
// teacher or student should change; the window shows both as the overflow
// they are.
class TooManyLinesError : public OverflowError {};
class LongFieldError : public OverflowError {};

// Writes the program table to `path` (a platform path). Throws FileError.
// False when `mayWriteWithoutCopy` refused a write that could keep no copy
// of the old content (see ReplaceFile); nothing is written then.
bool SaveProgram(const ProgramTable& program, const std::string& path,
                 const WithoutCopyCheck& mayWriteWithoutCopy = {});

// Reads `path` into the program table from line 1 on, without emptying it
// first. Throws FileError, or TooManyLinesError for a 256th line or
// LongFieldError for an overlong field; the lines read before the failure stay in the table. Returns false
// when the table holds less than the file: a rest was cut to 255 bytes, or
// bytes follow the 0x1A that ended the file.
bool LoadProgram(ProgramTable& program, const std::string& path);

// Splits the first field off `text`: `field` receives it, `text` the rest.
// Throws LongFieldError for a field of 255 or more bytes. Returns false when
// the rest was cut.
bool CutField(std::string& text, std::string& field);

// The position counter of CutField is 8 bits: a field stops before position
// 255. After the operation's separator, at most 255 bytes are read.
constexpr std::size_t LongestField = 254;
constexpr std::size_t LongestRest = 255;

// The most bytes that `field` of `line` can hold, its other fields as they
// are, and still be read back whole: operation and operand each 254, and
// operand, separator and comment together 255.
inline std::size_t FieldRoom(const ProgramLine& line, Field field)
{
    switch (field) {
    case Field::Operand:
        return line.Comment.empty()
                   ? LongestField
                   : std::min(LongestField, LongestRest - 1 - std::min(LongestRest - 1, line.Comment.size()));
    case Field::Comment: return LongestRest - 1 - std::min(LongestRest - 1, line.Operand.size());
    default: return LongestField;
    }
}

// Whether a field's text can hold `c` (a character or a byte) in the file: a
// CR, LF or 0x1A would end its line or the file, and a TAB in the operation
// or the operand would move the fields after it.
constexpr bool FieldCanHold(Field field, char32_t c)
{
    if (c == '\r' || c == '\n' || c == 0x1A)
        return false;
    return c != '\t' || field == Field::Comment;
}

}  // namespace sekiran
