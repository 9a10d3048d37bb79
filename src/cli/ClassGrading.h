#pragma once

#include <ostream>

#include "cli/CommandLine.h"
#include "cli/ExitCode.h"
#include "text/TerminalText.h"

namespace sekiran {

// The --cases mode: reads the cases, grades every file, prints the records and
// writes the JUnit report. Ended when every case passed, CasesFailed when any
// did not, Usage for a bad cases file. Throws ReportWriteError when the
// records or the report cannot be written.
ExitCode GradeClass(const CommandLine& line, const TerminalText& terminal, std::ostream& out, std::ostream& err);

}  // namespace sekiran
