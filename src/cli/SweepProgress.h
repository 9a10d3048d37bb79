#pragma once

#include <chrono>
#include <cstdint>
#include <ostream>

#include "text/TerminalText.h"

namespace sekiran {

// How far a sweep has got, on one line of a terminal rewritten in place:
// shown once the sweep has lasted a second, at most four times a second, and
// erased when the sweep is done, so that only the records and messages stay.
class SweepProgress {
public:
    // Shows nothing unless `shown` (the caller knows whether `err` is a terminal).
    SweepProgress(std::ostream& err, const TerminalText& terminal, bool shown, std::uint64_t runs);
    ~SweepProgress();
    SweepProgress(const SweepProgress&) = delete;
    SweepProgress& operator=(const SweepProgress&) = delete;

    void Made(std::uint64_t runs)
    {
        if (shown_)
            Show(runs);
    }

private:
    void Show(std::uint64_t runs);

    std::ostream& err_;
    const TerminalText& terminal_;
    bool shown_;
    bool onScreen_ = false;
    std::uint64_t runs_;
    std::chrono::steady_clock::time_point next_;
};

}  // namespace sekiran
