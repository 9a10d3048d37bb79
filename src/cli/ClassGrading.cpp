#include "cli/ClassGrading.h"

#include <memory>

#include "cli/CasesFile.h"
#include "cli/Grading.h"
#include "cli/GradingRecords.h"
#include "cli/JunitReport.h"
#include "cli/ScoredReport.h"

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
    std::vector<std::unique_ptr<ReportWriter>> reports;
    if (line.Junit)
        reports.push_back(std::make_unique<JunitWriter>(*line.Junit));
    if (line.Gradescope)
        reports.push_back(std::make_unique<GradescopeReport>(*line.Gradescope, cases));
    if (line.Tap)
        reports.push_back(std::make_unique<TapReport>(*line.Tap, cases));
    for (const auto& report : reports)
        writers.push_back(report.get());
    GradeFiles(line.Files, cases, line.Run.MaxSteps.value_or(DefaultCaseMaxSteps),
               line.Jobs.value_or(HardwareThreads()), writers);
    return records.AllPassed() ? ExitCode::Ended : ExitCode::CasesFailed;
}

}  // namespace sekiran
