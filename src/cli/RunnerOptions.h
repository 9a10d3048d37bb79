#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sekiran {

// What the command line asks of one batch run.
struct RunnerOptions {
    std::string Path;
    int StartLine = 1;
    // Hole and count, in the order given; a later one for the same hole wins.
    std::vector<std::pair<int, std::uint32_t>> Counts;
    std::string StepsEach = "1000";
    std::optional<std::uint32_t> MaxSteps;
    bool Trace = false;
    bool Help = false;

    // Grading: every file of Files against every case of the Cases file, on
    // Jobs threads (none: one per hardware thread); MaxSteps is the cases' default.
    std::optional<std::string> Cases;
    std::vector<std::string> Files;
    std::optional<unsigned> Jobs;
    std::optional<std::string> Junit;
};

// A command line that cannot be run; what() says why, in UTF-8.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads the arguments after the program name. Throws UsageError.
RunnerOptions ParseRunnerOptions(const std::vector<std::string>& arguments);

// Plain decimal digits only, at most `max`: no sign, blank or hexadecimal prefix.
std::optional<std::uint64_t> PlainDecimal(std::string_view text, std::uint64_t max);

// The usage text, UTF-8, ending in a line end.
const char* UsageText();

}  // namespace sekiran
