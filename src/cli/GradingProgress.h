#pragma once

#include <chrono>
#include <cstddef>
#include <ostream>

#include "cli/ReportWriter.h"
#include "text/TerminalText.h"

namespace sekiran {

// How many files are graded, on standard error while it is a terminal and
// once the grading has taken more than a second, rewritten on one line and
// cleared at the end.
class GradingProgress : public ReportWriter {
public:
    GradingProgress(std::size_t files, bool terminal, std::ostream& err, const TerminalText& text)
        : files_(files), shown_(terminal), err_(err), text_(text)
    {}

    void Add(const FileOutcome& file) override;
    void Finish() override;

private:
    using Clock = std::chrono::steady_clock;

    const std::size_t files_;
    const bool shown_;
    std::ostream& err_;
    const TerminalText& text_;
    std::size_t graded_ = 0;
    bool written_ = false;
    Clock::time_point start_ = Clock::now();
    Clock::time_point last_;
};

}  // namespace sekiran
