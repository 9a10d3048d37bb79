/*
 * Runs the grading mode. It reads the cases and refuses a scored report when every case is worth 0
 * points. It then lines up the ReportWriters: the progress's Before writer, the records, each
 * requested report in ReportKinds order, and the progress itself last, and passes them to
 * GradeFiles. The exit code depends on whether the records saw every case pass.
 */
#include "cli/ClassGrading.h"

#include <unistd.h>

#include <algorithm>
#include <memory>

#include "cli/CasesFile.h"
#include "cli/FileMessage.h"
#include "cli/Grading.h"
#include "cli/GradingProgress.h"
#include "cli/GradingRecords.h"
#include "cli/ReportKinds.h"
#include "cli/ReportOutput.h"

namespace sekiran {

namespace {

// True as soon as one case is worth more than 0 thousandths; false for a table with no cases.
bool HasPoints(const CaseTable& cases)
{
    for (std::size_t i = 0; i < cases.Size(); ++i)
        if (cases[i].MilliPoints != 0)
            return true;
    return false;
}

}  // namespace

ExitCode GradeClass(const CommandLine& line, const TerminalText& terminal, std::ostream& out, std::ostream& err)
{
    const std::optional<CaseTable> read = ReadCasesOrReport(*line.Cases, terminal, err);
    if (!read)
        return ExitCode::Usage;
    const CaseTable& cases = *read;
    // A score out of nothing means nothing: each platform would show it its own way.
    const auto kinds = ReportKinds();
    const bool scored = std::any_of(kinds.begin(), kinds.end(), [&](const ReportKind& kind) {
        return kind.Scored && line.Reports.count(kind.Option) != 0;
    });
    // Checked only when at least one requested report kind is Scored.
    if (scored && !HasPoints(cases)) {
        err << "sekiran-run: "
            << terminal.FromMessage(AboutFile(*line.Cases, "どのケースも 0 点なので、点数の報告は書けません")) << '\n';
        return ExitCode::Usage;
    }
    // A report on standard output takes the place of the records.
    const std::vector<ReportName> names = ReportNames(line);
    // Records are printed only when no report is written to standard output.
    const bool printRecords = std::none_of(names.begin(), names.end(), [](const ReportName& report) {
        return ReportOutput::KindOf(report.Name) == ReportOutput::Kind::StandardOutput;
    });
    RecordsWriter records(out, terminal, printRecords);
    // Progress is told separately whether standard error and standard output are terminals.
    GradingProgress progress(line.Files.size(), isatty(STDERR_FILENO) == 1, isatty(STDOUT_FILENO) == 1, err, terminal);
    // GradeFiles receives the writers in this order, with the progress's Before writer first and
    // the progress itself last.
    std::vector<ReportWriter*> writers = {&progress.Before(), &records};
    std::vector<std::unique_ptr<ReportWriter>> reports;
    for (const ReportKind& kind : ReportKinds())
        if (const auto report = line.Reports.find(kind.Option); report != line.Reports.end())
            reports.push_back(kind.Writer(report->second, cases, line));
    for (const auto& report : reports)
        writers.push_back(report.get());
    writers.push_back(&progress);
    // Falls back to DefaultCaseMaxSteps without --max-steps, and to one job per hardware thread
    // without --jobs.
    GradeFiles(line.Files, cases, line.Run.MaxSteps.value_or(DefaultCaseMaxSteps),
               line.Jobs.value_or(HardwareThreads()), writers, line.RelativeTo);
    return records.AllPassed() ? ExitCode::Ended : ExitCode::CasesFailed;
}

}  // namespace sekiran
