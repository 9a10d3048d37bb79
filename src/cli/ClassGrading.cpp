#include "cli/ClassGrading.h"

#include <memory>

#include "cli/CasesFile.h"
#include "cli/Grading.h"
#include "cli/GradingRecords.h"
#include "cli/JunitReport.h"

namespace sekiran {

ExitCode GradeClass(const CommandLine& line, const TerminalText& terminal, std::ostream& out, std::ostream& err)
{
    CaseTable cases;
    try {
        cases = ReadCases(*line.Cases);
    } catch (const UsageError& error) {
        err << "sekiran-run: " << terminal.FromMessage(error.what()) << '\n';
        return ExitCode::Usage;
    }
    RecordsWriter records(out, terminal);
    std::vector<ReportWriter*> writers = {&records};
    std::unique_ptr<JunitWriter> junit;
    if (line.Junit) {
        junit = std::make_unique<JunitWriter>(*line.Junit);
        writers.push_back(junit.get());
    }
    try {
        GradeFiles(line.Files, cases, line.Run.MaxSteps.value_or(DefaultCaseMaxSteps),
                   line.Jobs.value_or(HardwareThreads()), writers);
    } catch (const ReportWriteError& error) {
        err << "sekiran-run: " << terminal.FromMessage(error.what()) << '\n';
        return ExitCode::Internal;
    }
    return records.AllPassed() ? ExitCode::Ended : ExitCode::CasesFailed;
}

}  // namespace sekiran
