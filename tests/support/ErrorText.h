#pragma once

#include <functional>
#include <string>

namespace sekiran::test {

// The text of a failure the system names only by its errno value.
std::string IoError(int errorNumber);

// The message of the SekiranError that `action` throws, or "no error".
std::string ErrorOf(const std::function<void()>& action);

}  // namespace sekiran::test
