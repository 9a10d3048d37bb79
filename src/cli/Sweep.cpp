#include "cli/Sweep.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <sstream>
#include <span>
#include <string>

#include "cli/CommandLine.h"
#include "cli/FileMessage.h"
#include "cli/Grading.h"
#include "cli/ReportOutput.h"
#include "cli/ReportWriteError.h"
#include "cli/SettingTable.h"
#include "cli/QuietRun.h"
#include "cli/SweepPlot.h"
#include "cli/TerminalProgress.h"
#include "fit/GridFit.h"

namespace sekiran {

namespace {

// Within the range's bounds, so the count fits its 32 bits.
std::uint32_t Number(std::string_view text, const NumberRange& range)
{
    return static_cast<std::uint32_t>(ReadNumber(text, range, "--vary", text));
}

// "fit WHAT = POLY confirmed N", "fit WHAT none A [B]" (the point that breaks
// the quartic candidate) or "fit WHAT undetermined".
void WriteFit(std::ostream& out, const std::string& what, const FitResult& fit, std::size_t variables)
{
    out << "fit\t" << what;
    switch (fit.What) {
    case FitResult::Kind::Found:
        out << "\t=\t" << fit.Formula.Text() << "\tconfirmed\t" << fit.Confirming << '\n';
        return;
    case FitResult::Kind::None:
        out << "\tnone";
        for (std::size_t v = 0; v < variables; ++v)
            out << '\t' << fit.BreakingAt[v];
        out << '\n';
        return;
    case FitResult::Kind::Undetermined: out << "\tundetermined\n"; return;
    }
}

void Append(std::string& text, std::uint64_t number)
{
    char digits[20];
    const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
    text.append(digits, end);
}

// "point A [B] RESULT STEPS [HOLE=COUNT]...".
void AppendPoint(std::string& text, std::span<const std::uint32_t> at, RunResult result, std::uint32_t steps,
                 std::span<const HoleValue> held)
{
    text += "point";
    for (const std::uint32_t count : at) {
        text += '\t';
        Append(text, count);
    }
    text += '\t';
    text += RunResultName(result);
    text += '\t';
    Append(text, steps);
    for (const HoleValue& h : held) {
        text += '\t';
        Append(text, static_cast<std::uint64_t>(h.Hole));
        text += '=';
        Append(text, h.Count);
    }
    text += '\n';
}

// Writes the records gathered so far. A long sweep stops at once when nobody reads it any more.
void Flush(std::ostream& out, std::string& records)
{
    out.write(records.data(), static_cast<std::streamsize>(records.size()));
    records.clear();
    if (!out)
        throw ReportWriteError(OutputWriteFailed);
}

}  // namespace

VaryRange ParseVary(std::string_view text)
{
    const std::size_t equals = text.find('=');
    const std::size_t dots = text.find("..", equals == std::string_view::npos ? 0 : equals);
    if (equals == std::string_view::npos || dots == std::string_view::npos)
        throw UsageError("--vary は 穴=最小..最大 の形で指定します: " + Quoted(text));
    VaryRange range;
    range.Hole = static_cast<std::uint8_t>(Number(text.substr(0, equals), HoleRange));
    range.First = Number(text.substr(equals + 1, dots - equals - 1), StoneRange);
    range.Last = Number(text.substr(dots + 2), StoneRange);
    if (range.Last < range.First)
        throw UsageError("--vary の範囲は 最小..最大 の順に書きます: " + Quoted(text));
    return range;
}

void CheckSweep(const CommandLine& line)
{
    if (line.Plot && line.Vary.empty())
        throw UsageError("--plot は --vary と一緒に使います");
    if (line.TotalSteps && line.Vary.empty())
        throw UsageError("--total-steps は --vary と一緒に使います");
    if (line.Vary.empty())
        return;
    if (line.Vary.size() > 2)
        throw UsageError("--vary は2つまでです");
    if (line.Vary.size() == 2 && line.Vary[0].Hole == line.Vary[1].Hole)
        throw UsageError("--vary で同じ穴を2回指定しています: " + std::to_string(line.Vary[0].Hole));
    for (const VaryRange& range : line.Vary)
        for (const HoleCount& set : line.Counts)
            if (set.Hole == range.Hole)
                throw UsageError("--set と --vary で同じ穴を指定しています: " + std::to_string(range.Hole));
    if (line.Run.Trace)
        throw UsageError("--vary と --trace は一緒に使えません");
    if (line.Run.Profile)
        throw UsageError("--vary と --profile は一緒に使えません");
    std::uint64_t runs = 1;
    for (const VaryRange& range : line.Vary)
        runs = std::min(runs * range.Size(), MaxSweepRuns + 1);
    if (runs > MaxSweepRuns)
        throw UsageError("--vary の実行は " + std::to_string(MaxSweepRuns) + " 回までです");
}

ExitCode RunSweep(const CommandLine& line, const TerminalText& terminal, std::ostream& out, std::ostream& err,
                  bool progress)
{
    RunSettings settings = line.Run;
    // A program that does not end for one count must not hold up the others.
    const std::uint32_t runLimit = settings.MaxSteps.value_or(DefaultCaseMaxSteps);
    std::vector<HoleCount> counts = line.Counts;
    const std::size_t varied = counts.size();
    counts.resize(varied + line.Vary.size());
    // One run, with its machine and the program compiled once, serves every
    // count: between two runs only the holes are emptied.
    QuietRun run(settings, counts, terminal);
    Machine& machine = run.RunMachine();
    if (const auto failed = LoadOrReport(machine.Program, line.Files.front(), terminal, err))
        return *failed;

    const std::vector<VaryRange>& vary = line.Vary;
    const VaryRange second = vary.size() == 2 ? vary[1] : VaryRange{};
    std::vector<int> holes;
    for (const VaryRange& range : vary)
        holes.push_back(range.Hole);
    // Puts the counts in, runs and empties the holes again, noting those that held stones.
    const auto runAt = [&](std::array<std::uint32_t, 2> at, std::vector<HoleValue>& held) {
        for (std::size_t v = 0; v < vary.size(); ++v)
            counts[varied + v] = {vary[v].Hole, at[v]};
        const RunResult result = run.Run();
        held.clear();
        for (int hole = 1; hole <= HoleMemory::HoleCount; ++hole)
            if (const std::uint32_t count = machine.Memory.Count(hole); count != 0) {
                held.push_back({hole, count});
                machine.Memory.SetCountOf(hole, 0);
            }
        return result;
    };
    // The fit asks again only for runs that ended, within the limit they had.
    const GridFit::Rerun rerun = [&](std::uint64_t index, std::uint32_t& steps, std::vector<HoleValue>& held) {
        settings.MaxSteps = runLimit;
        runAt({static_cast<std::uint32_t>(vary[0].First + index / second.Size()),
               static_cast<std::uint32_t>(second.First + index % second.Size())},
              held);
        steps = machine.Step();
    };
    GridFit fit(holes, {vary[0].First, second.First}, {vary[0].Size(), second.Size()}, rerun);
    const std::uint64_t runs = vary[0].Size() * second.Size();
    // Opened before the runs, so that a plot that cannot be written stops the sweep at once.
    std::optional<ReportOutput> plot;
    std::optional<SweepPlotPoints> plotted;
    if (line.Plot) {
        plot.emplace(*line.Plot, true);
        plotted.emplace(vary);
    }
    // A plot on standard output takes the place of the records.
    const bool printRecords = !plot || plot->Where() != ReportOutput::Kind::StandardOutput;

    const std::uint64_t budget = line.TotalSteps.value_or(DefaultSweepTotalSteps);
    std::uint64_t used = 0, made = 0, leftOut = 0, stepsUnwritten = 0;
    bool stopped = false;
    std::vector<HoleValue> held;
    std::string records;
    {
        TerminalProgress shown(err, terminal, progress);
        for (std::uint64_t a = vary[0].First; a <= vary[0].Last && !stopped; ++a) {
            for (std::uint64_t b = second.First; b <= second.Last; ++b) {
                const std::uint64_t left = budget - used;
                if (left == 0) {
                    stopped = true;
                    break;
                }
                settings.MaxSteps = static_cast<std::uint32_t>(std::min<std::uint64_t>(runLimit, left));
                const std::array<std::uint32_t, 2> at{static_cast<std::uint32_t>(a), static_cast<std::uint32_t>(b)};
                const RunResult result = runAt(at, held);
                const std::uint32_t steps = machine.Step();
                // Cut short by what the sweep had left, not by its own limit: not a point.
                if (result == RunResult::MaxSteps && *settings.MaxSteps < runLimit) {
                    stopped = true;
                    break;
                }
                used += steps;
                if (printRecords)
                    AppendPoint(records, std::span(at).first(vary.size()), result, steps, held);
                // Written in blocks, but a slow sweep's points still appear as they come.
                stepsUnwritten += steps;
                if (records.size() >= 65536 || stepsUnwritten >= 10000000) {
                    // Records on the terminal are written with the progress line out of their way.
                    shown.Clear();
                    Flush(out, records);
                    shown.Restore();
                    stepsUnwritten = 0;
                }
                fit.Add(result == RunResult::Ended, steps, held);
                if (plotted)
                    plotted->Add({steps, result});
                leftOut += result != RunResult::Ended;
                if (++made; shown.Due())
                    shown.Show("sekiran-run: 実行 " + std::to_string(made) + " / " + std::to_string(runs) + " 回 (" +
                               std::to_string(made * 100 / runs) + "%)");
            }
        }
        shown.Erase();
        Flush(out, records);
    }

    std::ostringstream summary;
    if (stopped) {
        fit.Finish();
        summary << "stopped\ttotal-steps\t" << budget << '\t' << made << '\n';
        err << "sekiran-run: "
            << terminal.FromMessage("--total-steps の " + std::to_string(budget) + " ステップに達したので、" +
                                    std::to_string(runs) + " 回のうち " + std::to_string(made) + " 回で止めました")
            << '\n';
    }
    if (leftOut != 0)
        summary << "left-out\t" << leftOut << '\n';
    const FitResult steps = fit.Steps();
    WriteFit(summary, "steps", steps, vary.size());
    for (const auto& [hole, result] : fit.Holes())
        WriteFit(summary, "hole\t" + std::to_string(hole), result, vary.size());
    if (printRecords)
        out << summary.str();

    if (plot) {
        const std::string caption = steps.What == FitResult::Kind::Found ? "steps = " + steps.Formula.Text()
                                    : steps.What == FitResult::Kind::None ? "steps: 4次までの多項式では表せません"
                                                                          : "steps: 点が足りず決められません";
        plotted->Finish();
        plot->Write(SweepPlot(*plotted, caption));
        plot->Finish();
    }
    return stopped ? ExitCode::MaxSteps : ExitCode::Ended;
}

}  // namespace sekiran
