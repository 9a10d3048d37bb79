// sekiran-run: runs a program file without the window and prints the result,
// or grades many program files against a table of cases.
#include <unistd.h>

#include <clocale>
#include <exception>
#include <iostream>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "cli/CasesFromReference.h"
#include "cli/ClassGrading.h"
#include "cli/ExitCode.h"
#include "cli/ReportWriteError.h"
#include "cli/CommandLine.h"
#include "cli/SingleRun.h"
#include "cli/Sweep.h"
#include "text/TerminalText.h"

using namespace sekiran;

namespace {

std::unique_ptr<TerminalText> OpenTerminal()
{
    try {
        return std::make_unique<TerminalText>(TerminalText::LocaleCodeset());
    } catch (const ConverterError&) {
        // A codeset iconv does not know: UTF-8 is the likeliest terminal. When
        // CP932 itself cannot be converted, this fails too and main reports it.
        return std::make_unique<TerminalText>("UTF-8");
    }
}

int Main(int argc, char** argv)
{
    // Adopts the environment's locale before the terminal's codeset is looked up.
    std::setlocale(LC_ALL, "");
    const auto terminal = OpenTerminal();

    CommandLine line;
    try {
        line = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
        // This check sits inside the try, so its UsageError is reported with the hint and the
        // Usage exit code, like a parse error.
        RefuseReportOverInput(line);
    } catch (const UsageError& error) {
        std::cerr << "sekiran-run: " << terminal->FromMessage(error.what()) << '\n'
                  << terminal->FromMessage(UsageHint());
        return static_cast<int>(ExitCode::Usage);
    }
    ExitCode code = ExitCode::Ended;
    try {
        // Modes are tried in this order: help, then --expect-from, then --cases, then --vary, and
        // otherwise a single run.
        if (line.Help) {
            std::cout << terminal->FromMessage(UsageText());
        } else if (line.ExpectFrom) {
            code = WriteCasesFromReference(line, *terminal, std::cout, std::cerr);
        } else if (line.Cases) {
            code = GradeClass(line, *terminal, std::cout, std::cerr);
        } else if (!line.Vary.empty()) {
            // The sweep is told whether standard error is a terminal.
            code = RunSweep(line, *terminal, std::cout, std::cerr, ::isatty(STDERR_FILENO) == 1);
        } else {
            SingleRun run(line.Run, line.Counts, *terminal, std::cout, std::cerr);
            // Files must not be empty here, since front() is taken.
            code = run.Execute(line.Files.front());
        }
        // A failed flush, such as to a closed pipe, ends with the Internal exit code through the
        // handler below.
        if (!std::cout.flush())
            throw ReportWriteError(OutputWriteFailed);
    } catch (const ReportWriteError& error) {
        std::cerr << "sekiran-run: " << terminal->FromMessage(error.what()) << '\n';
        return static_cast<int>(ExitCode::Internal);
    } catch (const std::bad_alloc&) {
        std::cerr << "sekiran-run: " << terminal->FromMessage("メモリが足りません") << '\n';
        return static_cast<int>(ExitCode::Internal);
    }
    return static_cast<int>(code);
}

}  // namespace

int main(int argc, char** argv)
{
    try {
        return Main(argc, argv);
    } catch (const std::exception& error) {
        // The message goes through Printable rather than the terminal converter, because the
        // converter itself may be what failed.
        std::cerr << "sekiran-run: " << Printable(error.what()) << '\n';
        return static_cast<int>(ExitCode::Internal);
    }
}
