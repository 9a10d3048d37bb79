#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cli/RunResult.h"
#include "cli/RunSettings.h"

namespace sekiran {

// One thing a case expects of the machine at the end of its run.
struct Expectation {
    enum class Kind : std::uint8_t { Hole, OthersEmpty, Result, Steps, StepsAtMost };
    Kind What;
    std::uint8_t Hole = 0;
    RunResult Result = RunResult::Ended;
    std::uint32_t Value = 0;  // the hole's count or the step count
};

// A line of a cases file: the stones and settings of a run from a fresh
// machine, and what must hold when it has finished.
struct GradingCase {
    std::string Name;
    int Line = 0;
    RunSettings Settings;
    std::vector<HoleCount> Counts;
    // In the order written; a case that names no result expects `ended`, last.
    std::vector<Expectation> Expect;
    // What passing the case is worth in a report that gives scores.
    std::uint32_t Points = 1;
};

// A case as the table holds it, valid while the table lives.
struct CaseView {
    std::string_view Name;
    int Line;
    const RunSettings& Settings;
    std::span<const HoleCount> Counts;
    std::span<const Expectation> Expect;
    std::uint32_t Points;
};

// The cases of a file, in the order written.
class CaseTable {
public:
    void Add(GradingCase gradingCase);
    std::size_t Size() const { return cases_.size(); }
    CaseView operator[](std::size_t i) const
    {
        const GradingCase& c = cases_[i];
        return {c.Name, c.Line, c.Settings, c.Counts, c.Expect, c.Points};
    }

private:
    std::vector<GradingCase> cases_;
};

// Reads the text of a cases file. `casesName` names it in the messages:
// a UsageError "CASES:LINE: what is wrong", UTF-8.
CaseTable ParseCases(std::string_view text, const std::string& casesName);

// Reads and parses the file; one that cannot be read is a UsageError "CASES: message".
CaseTable ReadCases(const std::string& path);

}  // namespace sekiran
