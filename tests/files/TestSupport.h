#pragma once

#include <sys/types.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "machine/ProgramLine.h"
#include "support/FileBytes.h"
#include "support/TempFolder.h"
#include "support/UnnamedFiles.h"

namespace sekiran {

// Failures show a line's texts with their bytes escaped.
void PrintTo(const ProgramLine& line, std::ostream* out);

}  // namespace sekiran

namespace sekiran::test {

// The text of a failure the system names only by its errno value.
std::string IoError(int errorNumber);

// Runs `body` in a forked child and returns what it returned; a child that
// dies or exits otherwise gives a text that says so.
std::string RunInChild(const std::function<std::string()>& body);

// The user "nobody" (65534 where it is not known), for the tests that need
// someone other than root.
struct Nobody {
    uid_t uid = 65534;
    gid_t gid = 65534;
    Nobody();
    // In a forked child: false when the switch is refused.
    bool Become() const;
};

// The message of the SekiranError that `action` throws, or "no error".
std::string ErrorOf(const std::function<void()>& action);

}  // namespace sekiran::test
