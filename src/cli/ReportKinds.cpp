#include "cli/ReportKinds.h"

#include "cli/CasesFile.h"
#include "cli/CommandLine.h"
#include "cli/JunitReport.h"
#include "cli/PlatformReports.h"
#include "cli/ScoredReport.h"

namespace sekiran {

namespace {

// A writer that needs the file's name and the cases only.
template <class Report>
std::unique_ptr<ReportWriter> Writer(const std::string& name, const CaseTable& cases, const CommandLine&)
{
    return std::make_unique<Report>(name, cases);
}

// clang-format off
const ReportKind Kinds[] = {
    {"--junit", "OUT.xml", "JUnit XML の報告も書く",
     [](const std::string& name, const CaseTable&, const CommandLine&) -> std::unique_ptr<ReportWriter> {
         return std::make_unique<JunitWriter>(name);
     }},
    {"--gradescope", "OUT.json", "Gradescope の results.json も書く (点数は points=N)", Writer<GradescopeReport>, true},
    {"--tap", "OUT.tap", "TAP version 13 の報告も書く",
     [](const std::string& name, const CaseTable& cases, const CommandLine& line) -> std::unique_ptr<ReportWriter> {
         return std::make_unique<TapReport>(name, cases, line.Files.size());
     }},
    {"--coderunner", "OUT.json", "Moodle CodeRunner の採点結果 (JSON) も書く", Writer<CodeRunnerReport>, true},
    {"--vpl", "OUT.txt", "Moodle VPL の評価の出力も書く",
     [](const std::string& name, const CaseTable& cases, const CommandLine& line) -> std::unique_ptr<ReportWriter> {
         return std::make_unique<VplReport>(name, cases, line.VplGradeMax);
     }, true},
    {"--prairielearn", "OUT.json", "PrairieLearn の results.json も書く", Writer<PrairieLearnReport>, true},
};
// clang-format on

}  // namespace

std::span<const ReportKind> ReportKinds()
{
    return Kinds;
}

}  // namespace sekiran
