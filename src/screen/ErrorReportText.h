#pragma once

#include <string>

namespace sekiran {

// The text of the error report: the message, with "." appended when its last
// character has a higher code than "." (every letter, digit and Japanese character).
std::string ErrorReportText(const std::string& message);

}  // namespace sekiran
