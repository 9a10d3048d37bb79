#pragma once

#include <string>
#include <vector>

#include "cli/Grading.h"

namespace sekiran {

// The outcomes as a JUnit XML document in UTF-8: one testsuite per file, one
// testcase per case, a failure element carrying what was unmet, and an
// unreadable file as one testcase with an error element.
std::string JunitReport(const std::vector<FileOutcome>& outcomes);

}  // namespace sekiran
