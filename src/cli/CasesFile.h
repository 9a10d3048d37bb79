#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cli/RunResult.h"

namespace sekiran {

// One thing a case expects of the machine at the end of its run.
struct Expectation {
    enum class Kind { Hole, OthersEmpty, Result, Steps, StepsAtMost };
    Kind What;
    int Hole = 0;
    std::uint64_t Value = 0;  // the hole's count or the step count
    RunResult Result = RunResult::Ended;
};

// A line of a cases file: the stones and settings of a run from a fresh
// machine, and what must hold when it has finished.
struct GradingCase {
    std::string Name;
    int Line = 0;
    std::vector<std::pair<int, std::uint32_t>> Counts;
    int StartLine = 1;
    std::optional<std::uint32_t> MaxSteps;
    std::string StepsEach = "1000";
    // In the order written; a case that names no result expects `ended`, last.
    std::vector<Expectation> Expect;
};

// Reads the text of a cases file. `casesName` names it in the messages:
// a UsageError "CASES:LINE: what is wrong", UTF-8.
std::vector<GradingCase> ParseCases(std::string_view text, const std::string& casesName);

// Reads and parses the file; one that cannot be read is a UsageError "CASES: message".
std::vector<GradingCase> ReadCases(const std::string& path);

}  // namespace sekiran
