#pragma once

#include <stdexcept>

namespace sekiran {

// A report that could not be written; what() is the message, UTF-8, and
// names the file when the report is one.
class ReportWriteError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The message when standard output cannot be written.
inline constexpr const char* OutputWriteFailed = "出力を書き込めませんでした";

}  // namespace sekiran
