#pragma once

#include <chrono>
#include <ostream>
#include <string>

#include "text/TerminalText.h"

namespace sekiran {

// How far long work has got, on one line of a terminal rewritten in place:
// shown once the work has lasted a second, at most four times a second, and
// erased at the end, so that only the records and messages stay.
class TerminalProgress {
public:
    // Shows nothing unless `shown` (the caller knows whether `err` is a terminal).
    TerminalProgress(std::ostream& err, const TerminalText& terminal, bool shown);
    ~TerminalProgress() { Erase(); }
    TerminalProgress(const TerminalProgress&) = delete;
    TerminalProgress& operator=(const TerminalProgress&) = delete;

    // Whether a new line would be shown now: the caller builds it only then.
    bool Due() const { return shown_ && std::chrono::steady_clock::now() >= next_; }
    void Show(const std::string& message);
    void Erase();

private:
    std::ostream& err_;
    const TerminalText& terminal_;
    const bool shown_;
    bool onScreen_ = false;
    std::chrono::steady_clock::time_point next_;
};

}  // namespace sekiran
