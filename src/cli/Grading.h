#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/CasesFile.h"
#include "machine/Limits.h"

namespace sekiran {

// The step limit of a case that names none, when the command line gives none.
inline constexpr std::uint32_t DefaultCaseMaxSteps = MachineLimits::DefaultMaxSteps;

// An expectation the run did not meet: "hole 3", "11", "12".
struct UnmetExpectation {
    std::string What;
    std::string Got;
    std::string Want;
};

struct CaseOutcome {
    std::string_view Name;  // the case's, in the table
    bool Passed = false;
    // Every unmet expectation, "what: got X, want Y", joined by "; ".
    std::string What;
    // The same one by one, in the same order.
    std::vector<UnmetExpectation> Unmet;
    // The holes that held stones when the run finished, in the order of their numbers.
    std::vector<HoleCount> Left;
};

struct FileOutcome {
    // The file's name as the records and reports show it.
    std::string File;
    // The reader's message (UTF-8) when the file could not be read; then
    // Cases is empty and every case counts as failed.
    std::optional<std::string> Error;
    // One per case of the table, in its order.
    std::vector<CaseOutcome> Cases;
    std::size_t Total = 0;

    std::size_t Passed() const;
};

class ReportWriter;

// Reads each file once and runs every case from a fresh machine holding it;
// `maxSteps` is the limit of a case that names none. Grades the files on
// `jobs` threads, each with machines of its own, and hands each outcome to
// every writer in the order of `files`, whatever the number of threads. With
// `relativeTo`, each outcome names its file relative to that folder.
void GradeFiles(const std::vector<std::string>& files, const CaseTable& cases, std::uint32_t maxSteps, unsigned jobs,
                const std::vector<ReportWriter*>& writers, const std::optional<std::string>& relativeTo = std::nullopt);

// Grading never starts more threads than this many per hardware thread.
inline constexpr unsigned MaxThreadsPerHardwareThread = 8;

// The number of hardware threads, 1 when the system does not say.
unsigned HardwareThreads();

}  // namespace sekiran
