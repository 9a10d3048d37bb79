#include "cli/ClassGrading.h"

#include <unistd.h>

#include <algorithm>
#include <memory>

#include "cli/CasesFile.h"
#include "cli/Grading.h"
#include "cli/GradingProgress.h"
#include "cli/GradingRecords.h"
#include "cli/ReportKinds.h"
#include "cli/ReportOutput.h"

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
    // A report on standard output takes the place of the records.
    const std::vector<ReportName> names = ReportNames(line);
    const bool printRecords = std::none_of(names.begin(), names.end(), [](const ReportName& report) {
        return ReportOutput::KindOf(report.Name) == ReportOutput::Kind::StandardOutput;
    });
    RecordsWriter records(out, terminal, printRecords);
    std::vector<ReportWriter*> writers = {&records};
    std::vector<std::unique_ptr<ReportWriter>> reports;
    for (const ReportKind& kind : ReportKinds())
        if (const auto report = line.Reports.find(kind.Option); report != line.Reports.end())
            reports.push_back(kind.Writer(report->second, cases, line.Files.size()));
    for (const auto& report : reports)
        writers.push_back(report.get());
    GradingProgress progress(line.Files.size(), isatty(STDERR_FILENO) == 1, err, terminal);
    writers.push_back(&progress);
    GradeFiles(line.Files, cases, line.Run.MaxSteps.value_or(DefaultCaseMaxSteps),
               line.Jobs.value_or(HardwareThreads()), writers);
    return records.AllPassed() ? ExitCode::Ended : ExitCode::CasesFailed;
}

}  // namespace sekiran
