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

// The most runs one sweep makes: its points are kept for the fit.
inline constexpr std::uint64_t MaxSweepRuns = 1000000;

// Reads HOLE=A..B. Throws UsageError.
VaryRange ParseVary(std::string_view text);
// The rules between a sweep's options, checked once the command line is read. Throws UsageError.
void CheckSweep(const CommandLine& line);

// One run of a sweep and where it finished.
struct SweepPoint {
    std::array<std::uint32_t, 2> At{};  // the varied holes' stones, in the order of the --vary options
    RunResult Result = RunResult::Ended;
    std::uint32_t Steps = 0;
    std::vector<HoleCount> Holes;  // the holes that hold stones at the end, in hole order
};

// Runs the program of `path` once for every count of the varied holes (the
// first --vary outermost), printing a `point` record for each, then the
// `fit` records; writes the plot when one is asked for. Throws
// ReportWriteError when the output or the plot cannot be written.
ExitCode RunSweep(const CommandLine& line, const TerminalText& terminal, std::ostream& out, std::ostream& err);

}  // namespace sekiran
