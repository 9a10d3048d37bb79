#pragma once

#include <map>
#include <optional>
#include <stdexcept>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "cli/RunSettings.h"
#include "cli/Sweep.h"

namespace sekiran {

// What the command line asks of the runner.
struct CommandLine {
    // A single run's settings; when grading, MaxSteps is the limit of a case
    // that names none.
    RunSettings Run;
    // In the order given; a later one for the same hole wins.
    std::vector<HoleCount> Counts;
    bool Help = false;
    // A sweep: the single run once for every count of these holes, and the plot of it.
    std::vector<VaryRange> Vary;
    std::optional<std::string> Plot;
    std::optional<std::uint64_t> TotalSteps;
    // The program file of a single run, or every file to grade.
    std::vector<std::string> Files;

    // Grading: every file against every case of the cases file, on Jobs
    // threads (none: one per hardware thread).
    std::optional<std::string> Cases;
    std::optional<unsigned> Jobs;
    // The file of each report asked for, by its option (ReportKinds).
    std::map<std::string_view, std::string> Reports;
    // The VPL grade's maximum in thousandths of a point: the grade is scaled to it.
    std::optional<std::uint64_t> VplGradeMax;
    // File names in the records and reports relative to this folder.
    std::optional<std::string> RelativeTo;

    // Writing cases: every case of Cases run on this reference program, with
    // the stones it leaves in the Check holes as the expectations.
    std::optional<std::string> ExpectFrom;
    std::vector<std::uint8_t> Check;
};

// A report the command line asks for: its option and the name given.
struct ReportName {
    const char* Option;
    std::string Name;
};

// Every report asked for, in the order of ReportKinds; a sweep's plot is one.
std::vector<ReportName> ReportNames(const CommandLine& line);

// A command line that cannot be run; what() says why, in UTF-8.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// An argument or token inside a message, so that no control character in it reaches the terminal.
std::string Quoted(std::string_view argument);

// Reads the arguments after the program name. Throws UsageError.
CommandLine ParseCommandLine(const std::vector<std::string>& arguments);

// Throws UsageError when a report or the plot would replace an input: when it is the
// same file, through any links, as the cases file or a program file, or is
// named like a program file; and when two reports would go to one file, or
// more than one to standard output.
void RefuseReportOverInput(const CommandLine& line);

// The line after a usage error's message, UTF-8, ending in a line end.
const char* UsageHint();

// The usage text, UTF-8, ending in a line end.
const char* UsageText();

}  // namespace sekiran
