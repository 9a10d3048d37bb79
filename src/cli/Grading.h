#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cli/CasesFile.h"

namespace sekiran {

// The step limit of a case that names none, when the command line gives none.
inline constexpr std::uint32_t DefaultCaseMaxSteps = 100000000;

struct CaseOutcome {
    std::string Name;
    bool Passed = false;
    // Every unmet expectation, "what: got X, want Y", joined by "; ".
    std::string What;
};

struct FileOutcome {
    std::string File;
    // The reader's message (UTF-8) when the file could not be read; then
    // Cases is empty and every case counts as failed.
    std::optional<std::string> Error;
    std::vector<CaseOutcome> Cases;
    std::size_t Total = 0;

    std::size_t Passed() const;
};

// Reads each file once and runs every case from a fresh machine holding it.
// Grades the files on `jobs` threads, each with machines of its own; the
// outcomes come in the order of `files`, whatever the number of threads.
std::vector<FileOutcome> GradeFiles(const std::vector<std::string>& files,
                                    const std::vector<GradingCase>& cases, std::uint32_t maxSteps,
                                    unsigned jobs);

// The number of hardware threads, 1 when the system does not say.
unsigned HardwareThreads();

}  // namespace sekiran
