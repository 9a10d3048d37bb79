#pragma once

#include <array>
#include <cstdint>
#include <ostream>
#include <string_view>
#include <vector>

#include "cli/ExitCode.h"
#include "cli/RunResult.h"
#include "cli/RunSettings.h"
#include "text/TerminalText.h"

namespace sekiran {

struct CommandLine;

// A hole whose stones a sweep varies: every count from First to Last.
struct VaryRange {
    std::uint8_t Hole = 0;
    std::uint32_t First = 0;
    std::uint32_t Last = 0;

    std::uint64_t Size() const { return std::uint64_t{Last} - First + 1; }
};

// The most runs one sweep makes.
inline constexpr std::uint64_t MaxSweepRuns = 1000000;
// The steps of all runs of a sweep together, where --total-steps gives none:
// a program that never ends stops the sweep after seconds, not hours.
inline constexpr std::uint64_t DefaultSweepTotalSteps = 10000000000;

// Reads HOLE=A..B. Throws UsageError.
VaryRange ParseVary(std::string_view text);
// The rules between a sweep's options, checked once the command line is read. Throws UsageError.
void CheckSweep(const CommandLine& line);

// How one run of a sweep finished, as the plot draws it; its counts follow
// from its place in the sweep's order.
struct SweepRun {
    std::uint32_t Steps = 0;
    RunResult Result = RunResult::Ended;
};

// Runs the program of `path` once for every count of the varied holes (the
// first --vary outermost), printing a `point` record for each, then the
// `fit` records; writes the plot when one is asked for. With `progress` it
// shows on `err` how far a sweep that lasts has got. Throws
// ReportWriteError when the output or the plot cannot be written.
ExitCode RunSweep(const CommandLine& line, const TerminalText& terminal, std::ostream& out, std::ostream& err,
                  bool progress = false);

}  // namespace sekiran
