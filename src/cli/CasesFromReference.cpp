/*
 * Builds a cases file from a reference program. Each case is run on the reference, and then
 * written back as a line whose expectations are the counts that the reference left in the chosen
 * holes, followed by the reference's result.
 */
#include "cli/CasesFromReference.h"

#include "cli/CaseText.h"
#include "cli/FileMessage.h"
#include "cli/Grading.h"
#include "cli/CaseRun.h"
#include "cli/ReportWriteError.h"

namespace sekiran {

// Builds the expectations for each case in the order of `holes` and then adds the run's result:
// holes {3, 5} give a hole 3 count, a hole 5 count and then the result. The case's name, line,
// settings, stones, points and visibility are copied unchanged.
std::string CasesFromReference(const ProgramTable& reference, const CaseTable& inputs,
                               std::span<const std::uint8_t> holes, std::uint32_t maxSteps)
{
    const TerminalText terminal("UTF-8");
    std::string text;
    for (std::size_t i = 0; i < inputs.Size(); ++i) {
        const CaseView input = inputs[i];
        CaseRun run(input, reference, maxSteps, terminal);
        std::vector<Expectation> expect;
        for (const std::uint8_t hole : holes)
            expect.push_back({Expectation::Kind::Hole, hole, RunResult::Ended, run.RunMachine().Memory.Count(hole)});
        expect.push_back({Expectation::Kind::Result, 0, run.Result(), 0});
        const CaseView written{input.Name, input.Line,        input.Settings, input.Counts,
                               expect,     input.MilliPoints, input.Shown};
        text += CaseLineText(written) + "\n";
    }
    return text;
}

// Returns Usage when the cases cannot be read, and whatever LoadOrReport returns when the
// reference fails to load; a failed flush throws ReportWriteError.
ExitCode WriteCasesFromReference(const CommandLine& line, const TerminalText& terminal, std::ostream& out,
                                 std::ostream& err)
{
    const std::optional<CaseTable> cases = ReadCasesOrReport(*line.Cases, terminal, err);
    if (!cases)
        return ExitCode::Usage;
    ProgramTable reference;
    if (const auto failed = LoadOrReport(reference, *line.ExpectFrom, terminal, err))
        return *failed;
    out << CasesFromReference(reference, *cases, line.Check, line.Run.MaxSteps.value_or(DefaultCaseMaxSteps));
    if (!out.flush())
        throw ReportWriteError(OutputWriteFailed);
    return ExitCode::Ended;
}

}  // namespace sekiran
