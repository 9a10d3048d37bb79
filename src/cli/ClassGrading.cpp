#include "cli/ClassGrading.h"

#include "cli/CasesFile.h"
#include "cli/Grading.h"
#include "cli/GradingReport.h"
#include "cli/JunitReport.h"
#include "files/FileError.h"
#include "files/ReplaceFile.h"

namespace sekiran {

ExitCode GradeClass(const RunnerOptions& options, const TerminalText& terminal, std::ostream& out,
                    std::ostream& err)
{
    std::vector<GradingCase> cases;
    try {
        cases = ReadCases(*options.Cases);
    } catch (const UsageError& error) {
        err << "sekiran-run: " << terminal.FromMessage(error.what()) << '\n';
        return ExitCode::Usage;
    }
    const std::vector<FileOutcome> outcomes =
        GradeFiles(options.Files, cases, options.MaxSteps.value_or(DefaultCaseMaxSteps),
                   options.Jobs.value_or(HardwareThreads()));
    const bool allPassed = WriteGradingRecords(out, terminal, outcomes);
    if (options.Junit) {
        try {
            ReplaceFile(*options.Junit, JunitReport(outcomes));
        } catch (const FileError& error) {
            err << "sekiran-run: " << terminal.FromMessage(*options.Junit + ": " + error.what()) << '\n';
            return ExitCode::Internal;
        }
    }
    return allPassed ? ExitCode::Ended : ExitCode::CasesFailed;
}

}  // namespace sekiran
