#pragma once

#include <chrono>
#include <ostream>
#include <string>

#include "text/TerminalText.h"

namespace sekiran {

// How far long work has got, on one line of a terminal rewritten in place:
// shown once the work has lasted a second, at most four times a second, and
// erased at the end, so that only the records and messages stay. Whatever
// else reaches that terminal is written with the line out of the way (see
// Clear and Restore).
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
    // Erases the line before something else is written to the terminal;
    // Restore shows it again below what was written.
    void Clear();
    void Restore();

private:
    std::ostream& err_;
    const TerminalText& terminal_;
    const bool shown_;
    bool onScreen_ = false;
    bool cleared_ = false;
    std::string message_;
    std::chrono::steady_clock::time_point next_;
};

}  // namespace sekiran
