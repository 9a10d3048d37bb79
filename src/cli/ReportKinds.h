#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "cli/ReportWriter.h"

namespace sekiran {

class CaseTable;
struct CommandLine;

// A kind of report a grading writes beside its records, in one row: the
// option that asks for it, its file's placeholder and its line in the usage
// text, the writer of the file it names, and whether it gives a score,
// which a file of cases all worth 0 points cannot.
struct ReportKind {
    std::string_view Option;
    std::string_view Placeholder;
    std::string_view Help;
    std::unique_ptr<ReportWriter> (*Writer)(const std::string& name, const CaseTable& cases, const CommandLine& line);
    bool Scored = false;
};

// Every kind, in the order of the usage text.
std::span<const ReportKind> ReportKinds();

}  // namespace sekiran
