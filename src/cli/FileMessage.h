#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "cli/ExitCode.h"
#include "machine/Errors.h"
#include "machine/ProgramTable.h"
#include "text/TerminalText.h"

namespace sekiran {

// The reader's or writer's message as the runner prints it: after
// "I/O エラー (N)" the system's own text for N, which the window leaves out.
std::string ErrorText(const SekiranError& error);

// A message about a file, as Unix tools write it: "FILE: message", the name Printable.
std::string AboutFile(std::string_view path, std::string_view message);

// Before a report is written in place where no copy of its old content can
// be kept (see ReplaceFile): warns on standard error, naming it, and lets
// the write go on.
bool WarnWithoutCopy(const std::string& path);

// Loads the program file into `program`. A file that cannot be read, or that
// overflows the reader (a line past the last, an overlong field), is not run: it is
// told on `err` as "sekiran-run: FILE: message" and its exit code given back.
std::optional<ExitCode> LoadOrReport(ProgramTable& program, const std::string& path, const TerminalText& terminal,
                                     std::ostream& err);

}  // namespace sekiran
