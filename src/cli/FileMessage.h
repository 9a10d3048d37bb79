#pragma once

#include <string>
#include <string_view>

#include "machine/Errors.h"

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

}  // namespace sekiran
