#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cli/RunResult.h"
#include "cli/RunSettings.h"
#include "text/TerminalText.h"

namespace sekiran {

// One thing a case expects of the machine at the end of its run.
struct Expectation {
    enum class Kind : std::uint8_t { Hole, OthersEmpty, Result, Steps, StepsAtMost };
    Kind What;
    std::uint8_t Hole = 0;
    RunResult Result = RunResult::Ended;
    std::uint32_t Value = 0;  // the hole's count or the step count
};

// Who may see a case's result on a platform that shows results to the
// student; the names are those of the `visibility` key and Gradescope's.
enum class Visibility : std::uint8_t { Visible, Hidden, AfterDueDate, AfterPublished };

inline constexpr std::string_view VisibilityNames[] = {"visible", "hidden", "after_due_date", "after_published"};

inline constexpr std::string_view VisibilityName(Visibility visibility)
{
    return VisibilityNames[static_cast<std::size_t>(visibility)];
}

// A line of a cases file: the stones and settings of a run from a fresh
// machine, and what must hold when it has finished.
struct GradingCase {
    std::string Name;
    int Line = 0;
    RunSettings Settings;
    std::vector<HoleCount> Counts;
    // In the order written; a case that names no result expects `ended`, last.
    std::vector<Expectation> Expect;
    // What passing the case is worth in a report that gives scores, in
    // thousandths of a point (see Points.h).
    std::uint32_t MilliPoints = 1000;
    Visibility Shown = Visibility::Visible;
};

// A case as the table holds it, valid while the table lives.
struct CaseView {
    std::string_view Name;
    int Line;
    const RunSettings& Settings;
    std::span<const HoleCount> Counts;
    std::span<const Expectation> Expect;
    std::uint32_t MilliPoints;
    Visibility Shown;
};

// The cases of a file, in the order written, packed: the names, the stones
// and the expectations of all cases each in one array.
class CaseTable {
public:
    // Throws std::length_error when the arrays outgrow their 32-bit offsets.
    void Add(const GradingCase& gradingCase);
    std::size_t Size() const { return cases_.size(); }
    CaseView operator[](std::size_t i) const;
    // The first case of that name, or Size() when there is none.
    std::size_t Find(std::string_view name) const;

private:
    struct Packed {
        RunSettings Settings;
        std::uint32_t Line;
        std::uint32_t MilliPoints;
        // Where the case's part of each array ends; the previous case's end is its start.
        std::uint32_t NameEnd;
        std::uint32_t CountsEnd;
        std::uint32_t ExpectEnd;
        Visibility Shown;
    };
    std::string_view Name(std::size_t i) const;
    void Index(std::size_t i);

    std::vector<Packed> cases_;
    std::string names_;
    std::vector<HoleCount> counts_;
    std::vector<Expectation> expect_;
    // Open addressing on the names: case number + 1, 0 for a free slot.
    std::vector<std::uint32_t> byName_;
};

// Reads a cases file line by line. `casesName` names it in the messages:
// a UsageError "CASES:LINE: what is wrong", UTF-8.
class CasesParser {
public:
    explicit CasesParser(std::string casesName);
    // The next line, without its LF.
    void Line(std::string_view line);
    // The cases read; a file without any is a UsageError.
    CaseTable Finish();

private:
    std::string casesName_;
    int lineNumber_ = 0;
    CaseTable cases_;
};

// Reads the text of a cases file. `casesName` names it in the messages:
// a UsageError "CASES:LINE: what is wrong", UTF-8.
CaseTable ParseCases(std::string_view text, const std::string& casesName);

// Reads and parses the file; one that cannot be read is a UsageError "CASES: message".
CaseTable ReadCases(const std::string& path);
// The same, or nothing after printing why on `err` as the runner's message.
std::optional<CaseTable> ReadCasesOrReport(const std::string& path, const TerminalText& terminal, std::ostream& err);

}  // namespace sekiran
