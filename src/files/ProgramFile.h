#pragma once

#include <string>
#include <string_view>

#include "machine/ProgramTable.h"

namespace sekiran {

// Writes the program table to `path` (a platform path). Throws FileError.
void SaveProgram(const ProgramTable& program, const std::string& path);

// Reads `path` into the program table from line 1 on, without emptying it
// first. Throws FileError, or OverflowError for a 256th line or an overlong
// field; the lines read before the failure stay in the table.
void LoadProgram(ProgramTable& program, const std::string& path);

// Splits the first field off `text`: `field` receives it, `text` the rest.
// Throws OverflowError for a field of 255 or more bytes.
void CutField(std::string& text, std::string& field);

}  // namespace sekiran
