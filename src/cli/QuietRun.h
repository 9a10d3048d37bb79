#pragma once

#include <ostream>
#include <span>

#include "cli/RunResult.h"
#include "cli/RunSettings.h"
#include "cli/SingleRun.h"
#include "text/TerminalText.h"

namespace sekiran {

// A run of a program already loaded into its machine, whose trace and
// messages nobody reads: a grading case, a sweep's point. Only the result and
// the machine's state at the end count.
class QuietRun {
public:
    QuietRun(const RunSettings& settings, std::span<const HoleCount> counts, const TerminalText& terminal)
        : run_(settings, counts, terminal, discard_, discard_)
    {}

    Machine& RunMachine() { return run_.RunMachine(); }
    RunResult Run() { return run_.RunProgram(); }

private:
    std::ostream discard_{nullptr};
    SingleRun run_;
};

}  // namespace sekiran
