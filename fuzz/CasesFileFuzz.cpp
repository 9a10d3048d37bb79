// Arbitrary bytes as a cases file: the parser either reads cases or gives one
// message, printable and naming the file; the cases it reads, written out
// again in the file's own syntax, read back the same; and the file read from
// disk gives what the text gives.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

#include "RunnerChecks.h"
#include "cli/CasesFile.h"
#include "cli/CommandLine.h"

using namespace sekiran;

namespace {

std::optional<CaseTable> Parse(const std::string& text, std::string& message)
{
    try {
        return ParseCases(text, "c.txt");
    } catch (const UsageError& error) {
        message = error.what();
        return std::nullopt;
    }
}

// The cases in the syntax of the file, every setting and expectation spelt out.
std::string Written(const CaseTable& cases)
{
    static constexpr const char* Results[] = {"ended", "operand", "range", "overflow", "max-steps"};
    // A first line of its own, since a name may begin with a byte order mark.
    std::string text = "# written again\n";
    for (std::size_t i = 0; i < cases.Size(); ++i) {
        const CaseView c = cases[i];
        text += std::string(c.Name) + ": start=" + std::to_string(c.Settings.StartLine) +
                " steps-each=" + std::to_string(c.Settings.StepsEach);
        if (c.Settings.MaxSteps)
            text += " max-steps=" + std::to_string(*c.Settings.MaxSteps);
        for (const HoleCount& h : c.Counts)
            text += " " + std::to_string(h.Hole) + "=" + std::to_string(h.Count);
        text += " ->";
        for (const Expectation& e : c.Expect) {
            switch (e.What) {
            case Expectation::Kind::Hole: text += " " + std::to_string(e.Hole) + "=" + std::to_string(e.Value); break;
            case Expectation::Kind::OthersEmpty: text += " others=0"; break;
            case Expectation::Kind::Result:
                text += std::string(" result=") + Results[static_cast<int>(e.Result)];
                break;
            case Expectation::Kind::Steps: text += " steps=" + std::to_string(e.Value); break;
            case Expectation::Kind::StepsAtMost: text += " steps<=" + std::to_string(e.Value); break;
            }
        }
        text += "\n";
    }
    return text;
}

bool Same(const CaseTable& a, const CaseTable& b)
{
    if (a.Size() != b.Size())
        return false;
    for (std::size_t i = 0; i < a.Size(); ++i) {
        const CaseView x = a[i], y = b[i];
        if (x.Name != y.Name || x.Settings.StartLine != y.Settings.StartLine ||
            x.Settings.StepsEach != y.Settings.StepsEach || x.Settings.MaxSteps != y.Settings.MaxSteps ||
            !std::equal(x.Counts.begin(), x.Counts.end(), y.Counts.begin(), y.Counts.end()) ||
            x.Expect.size() != y.Expect.size())
            return false;
        for (std::size_t k = 0; k < x.Expect.size(); ++k)
            if (x.Expect[k].What != y.Expect[k].What || x.Expect[k].Hole != y.Expect[k].Hole ||
                x.Expect[k].Value != y.Expect[k].Value || x.Expect[k].Result != y.Expect[k].Result)
                return false;
    }
    return true;
}

const std::string& Path()
{
    static const std::string path = [] {
        std::string pattern =
            access("/dev/shm", W_OK) == 0 ? "/dev/shm/sekiran-cases-XXXXXX" : "/tmp/sekiran-cases-XXXXXX";
        const int fd = mkstemp(pattern.data());
        if (fd < 0)
            fuzz::Fail("cases fuzz: mkstemp", pattern);
        close(fd);
        std::atexit([] { unlink(Path().c_str()); });
        return pattern;
    }();
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string message;
    const auto cases = Parse(text, message);
    if (!cases) {
        if (message.rfind("c.txt:", 0) != 0)
            fuzz::Fail("cases fuzz: a message that does not name the file", message);
        if (!fuzz::FitForTerminal(message))
            fuzz::Fail("cases fuzz: a message the terminal would act on", message);
    } else {
        std::string again;
        const auto read = Parse(Written(*cases), again);
        if (!read || !Same(*cases, *read))
            fuzz::Fail("cases fuzz: the cases written out read back otherwise", Written(*cases) + again);
    }

    std::ofstream(Path(), std::ios::binary | std::ios::trunc) << text;
    try {
        const CaseTable fromFile = ReadCases(Path());
        if (!cases || !Same(*cases, fromFile))
            fuzz::Fail("cases fuzz: the file reads otherwise than its text", text);
    } catch (const UsageError& error) {
        const std::string fileMessage = error.what();
        if (cases || fileMessage.substr(Path().size()) != message.substr(5))
            fuzz::Fail("cases fuzz: the file fails otherwise than its text", fileMessage + "\n" + message);
    }
    return 0;
}
