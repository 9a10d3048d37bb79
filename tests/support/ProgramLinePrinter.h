#pragma once

#include <ostream>

#include "machine/ProgramLine.h"

namespace sekiran {

// Failures show a line's texts with their bytes escaped.
void PrintTo(const ProgramLine& line, std::ostream* out);

}  // namespace sekiran
