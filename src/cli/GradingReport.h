#pragma once

#include <ostream>
#include <vector>

#include "cli/Grading.h"
#include "text/TerminalText.h"

namespace sekiran {

// Prints the `case`, `file` and `total` records of the outcomes, in order.
// Returns whether every case of every file passed.
bool WriteGradingRecords(std::ostream& out, const TerminalText& terminal,
                         const std::vector<FileOutcome>& outcomes);

}  // namespace sekiran
