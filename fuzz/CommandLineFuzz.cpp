// Arbitrary arguments (the input split at NUL bytes): the parser either reads
// a command line or gives one printable message; what it reads, given again
// as canonical arguments, reads back the same.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "RunnerChecks.h"
#include "cli/CommandLine.h"

using namespace sekiran;

namespace {

std::vector<std::string> Canonical(const CommandLine& line)
{
    std::vector<std::string> a;
    if (line.Help)
        a.push_back("--help");
    if (line.Cases) {
        a.push_back("--cases=" + *line.Cases);
    } else {
        a.insert(a.end(),
                 {"--start", std::to_string(line.Run.StartLine), "--steps-each", std::to_string(line.Run.StepsEach)});
        for (const HoleCount& h : line.Counts)
            a.push_back("--set=" + std::to_string(h.Hole) + "=" + std::to_string(h.Count));
        if (line.Run.Trace)
            a.push_back("--trace");
    }
    if (line.Run.MaxSteps)
        a.push_back("--max-steps=" + std::to_string(*line.Run.MaxSteps));
    if (line.Jobs)
        a.push_back("--jobs=" + std::to_string(*line.Jobs));
    for (const auto& [option, file] : line.Reports)
        a.push_back(std::string(option) + "=" + file);
    a.push_back("--");
    a.insert(a.end(), line.Files.begin(), line.Files.end());
    return a;
}

bool Same(const CommandLine& x, const CommandLine& y)
{
    return x.Run.StartLine == y.Run.StartLine && x.Run.StepsEach == y.Run.StepsEach &&
           x.Run.MaxSteps == y.Run.MaxSteps && x.Run.Trace == y.Run.Trace && x.Counts == y.Counts && x.Help == y.Help &&
           x.Files == y.Files && x.Cases == y.Cases && x.Jobs == y.Jobs && x.Reports == y.Reports;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::vector<std::string> arguments = fuzz::Parts(data, size);
    CommandLine line;
    try {
        line = ParseCommandLine(arguments);
    } catch (const UsageError& error) {
        if (!fuzz::FitForTerminal(error.what()))
            fuzz::Fail("command line fuzz: a message the terminal would act on", error.what());
        return 0;
    }
    if (line.Cases ? line.Counts.size() != 0 || line.Run.Trace
                   : line.Jobs || !line.Reports.empty() || line.Files.size() > 1)
        fuzz::Fail("command line fuzz: an option of the other mode was taken", "");
    if (line.Files.empty() && !line.Help)
        fuzz::Fail("command line fuzz: no file and no --help", "");
    try {
        if (!Same(line, ParseCommandLine(Canonical(line))))
            fuzz::Fail("command line fuzz: the canonical arguments read otherwise", "");
    } catch (const UsageError& error) {
        fuzz::Fail("command line fuzz: the canonical arguments are refused", error.what());
    }
    return 0;
}
