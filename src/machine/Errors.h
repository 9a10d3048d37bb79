#pragma once

#include <stdexcept>
#include <string>

namespace sekiran {

// An error that aborts the event handler that raised it and is shown as the
// error report. Messages are the system's own fixed texts, held as UTF-8.
class SekiranError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A value that does not fit the narrower field it is stored into.
class RangeError : public SekiranError {
public:
    RangeError() : SekiranError("範囲チェックエラー") {}
};

// An addition on a counter that would wrap.
class OverflowError : public SekiranError {
public:
    OverflowError() : SekiranError("整数のオーバーフロー") {}
};

}  // namespace sekiran
