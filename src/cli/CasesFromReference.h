#pragma once

#include <cstdint>
#include <ostream>
#include <span>
#include <string>

#include "cli/CasesFile.h"
#include "cli/CommandLine.h"
#include "cli/ExitCode.h"
#include "machine/ProgramTable.h"
#include "text/TerminalText.h"

namespace sekiran {

// Each case of `inputs` as a line, its expectations replaced by the counts
// that `reference` left in `holes` when run from the case's stones and
// settings (`maxSteps` for a case that names no limit), and by the result
// when the run did not end; its name, settings, points and visibility kept.
std::string CasesFromReference(const ProgramTable& reference, const CaseTable& inputs,
                               std::span<const std::uint8_t> holes, std::uint32_t maxSteps);

// --expect-from: reads the cases and the reference and writes the cases with
// their new expectations to `out`. Usage for a bad cases file, FileError for
// a reference that cannot be read.
ExitCode WriteCasesFromReference(const CommandLine& line, const TerminalText& terminal, std::ostream& out,
                                 std::ostream& err);

}  // namespace sekiran
