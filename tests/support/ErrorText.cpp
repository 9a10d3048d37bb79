#include "ErrorText.h"

#include "machine/Errors.h"

namespace sekiran::test {

std::string IoError(int errorNumber)
{
    return "I/O エラー (" + std::to_string(errorNumber) + ")";
}

std::string ErrorOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const SekiranError& e) {
        return e.what();
    }
    return "no error";
}

}  // namespace sekiran::test
