#include "cli/Sweep.h"

#include <algorithm>
#include <set>
#include <string>

#include "cli/CommandLine.h"
#include "cli/FileMessage.h"
#include "cli/Grading.h"
#include "cli/ReportWriteError.h"
#include "cli/SettingTable.h"
#include "cli/SingleRun.h"
#include "cli/SweepPlot.h"
#include "files/FileError.h"
#include "files/ProgramFile.h"
#include "files/ReplaceFile.h"
#include "fit/PolynomialFit.h"

namespace sekiran {

namespace {

const NumberRange VaryHoleRange{1, 255, "--vary の穴の番号は 1 から 255 です"};
const NumberRange VaryCountRange{0, UINT32_MAX, "--vary の石の数は 0 から 4294967295 です"};

// Within the range's bounds, so the count fits its 32 bits.
std::uint32_t Number(std::string_view text, const NumberRange& range)
{
    return static_cast<std::uint32_t>(UsageNumber(text, range));
}

std::vector<FitPoint> FitPoints(const std::vector<SweepPoint>& points, int hole)
{
    std::vector<FitPoint> fit;
    for (const SweepPoint& p : points) {
        if (p.Result != RunResult::Ended)
            continue;
        std::uint64_t value = p.Steps;
        if (hole != 0) {
            const auto held = std::find_if(p.Holes.begin(), p.Holes.end(),
                                           [hole](const HoleCount& h) { return h.Hole == hole; });
            value = held == p.Holes.end() ? 0 : held->Count;
        }
        fit.push_back({p.At, value});
    }
    return fit;
}

// "fit WHAT = POLY", "fit WHAT none A [B]" (the point that breaks the quartic
// candidate) or "fit WHAT undetermined".
void WriteFit(std::ostream& out, const std::string& what, const FitResult& fit, const std::vector<FitPoint>& points,
              std::size_t variables)
{
    out << "fit\t" << what;
    switch (fit.What) {
    case FitResult::Kind::Found:
        out << "\t=\t" << fit.Formula.Text() << '\n';
        return;
    case FitResult::Kind::None:
        out << "\tnone";
        for (std::size_t v = 0; v < variables; ++v)
            out << '\t' << points[fit.Breaking].At[v];
        out << '\n';
        return;
    case FitResult::Kind::Undetermined:
        out << "\tundetermined\n";
        return;
    }
}

}  // namespace

VaryRange ParseVary(std::string_view text)
{
    const std::size_t equals = text.find('=');
    const std::size_t dots = text.find("..", equals == std::string_view::npos ? 0 : equals);
    if (equals == std::string_view::npos || dots == std::string_view::npos)
        throw UsageError("--vary は 穴=最小..最大 の形で指定します: " + Quoted(text));
    VaryRange range;
    range.Hole = static_cast<std::uint8_t>(Number(text.substr(0, equals), VaryHoleRange));
    range.First = Number(text.substr(equals + 1, dots - equals - 1), VaryCountRange);
    range.Last = Number(text.substr(dots + 2), VaryCountRange);
    if (range.Last < range.First)
        throw UsageError("--vary の範囲は 最小..最大 の順に書きます: " + Quoted(text));
    return range;
}

void CheckSweep(const CommandLine& line)
{
    if (line.Plot && line.Vary.empty())
        throw UsageError("--plot は --vary と一緒に使います");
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

ExitCode RunSweep(const CommandLine& line, const TerminalText& terminal, std::ostream& out, std::ostream& err)
{
    const std::string& path = line.Files.front();
    ProgramTable program;
    try {
        LoadProgram(program, path);
    } catch (const SekiranError& error) {
        err << "sekiran-run: " << terminal.FromMessage(AboutFile(path, ErrorText(error))) << '\n';
        return ExitCode::FileError;
    }
    RunSettings settings = line.Run;
    // A program that does not end for one count must not hold up the others.
    if (!settings.MaxSteps)
        settings.MaxSteps = DefaultCaseMaxSteps;

    const std::vector<VaryRange>& vary = line.Vary;
    const VaryRange second = vary.size() == 2 ? vary[1] : VaryRange{};
    std::vector<SweepPoint> points;
    std::vector<HoleCount> counts = line.Counts;
    counts.resize(counts.size() + vary.size());
    std::ostream discard(nullptr);
    for (std::uint64_t a = vary[0].First; a <= vary[0].Last; ++a) {
        for (std::uint64_t b = second.First; b <= second.Last; ++b) {
            SweepPoint point;
            point.At = {static_cast<std::uint32_t>(a), static_cast<std::uint32_t>(b)};
            for (std::size_t v = 0; v < vary.size(); ++v)
                counts[line.Counts.size() + v] = {vary[v].Hole, point.At[v]};
            SingleRun run(settings, counts, terminal, discard, discard);
            Machine& machine = run.RunMachine();
            machine.Program = program;
            point.Result = run.RunProgram();
            point.Steps = machine.Step();
            for (int hole = 1; hole <= HoleMemory::HoleCount; ++hole)
                if (machine.Memory.Count(hole) != 0)
                    point.Holes.push_back({static_cast<std::uint8_t>(hole), machine.Memory.Count(hole)});

            out << "point";
            for (std::size_t v = 0; v < vary.size(); ++v)
                out << '\t' << point.At[v];
            out << '\t' << RunResultName(point.Result) << '\t' << point.Steps;
            for (const HoleCount& h : point.Holes)
                out << '\t' << int{h.Hole} << '=' << h.Count;
            out << '\n';
            // A long sweep stops at once when nobody reads it any more.
            if (!out)
                throw ReportWriteError(OutputWriteFailed);
            points.push_back(std::move(point));
        }
    }

    const std::size_t leftOut = static_cast<std::size_t>(std::count_if(
        points.begin(), points.end(), [](const SweepPoint& p) { return p.Result != RunResult::Ended; }));
    if (leftOut != 0)
        out << "left-out\t" << leftOut << '\n';
    std::vector<int> holes;
    for (const VaryRange& range : vary)
        holes.push_back(range.Hole);
    const std::vector<FitPoint> stepPoints = FitPoints(points, 0);
    const FitResult steps = FitPolynomial(stepPoints, holes);
    WriteFit(out, "steps", steps, stepPoints, vary.size());
    std::set<int> held;
    for (const SweepPoint& p : points)
        if (p.Result == RunResult::Ended)
            for (const HoleCount& h : p.Holes)
                held.insert(h.Hole);
    for (const int hole : held) {
        const std::vector<FitPoint> holePoints = FitPoints(points, hole);
        WriteFit(out, "hole\t" + std::to_string(hole), FitPolynomial(holePoints, holes), holePoints, vary.size());
    }

    if (line.Plot) {
        const std::string caption = steps.What == FitResult::Kind::Found ? "steps = " + steps.Formula.Text()
                                    : steps.What == FitResult::Kind::None ? "steps: 4次までの多項式では表せません"
                                                                          : "steps: 点が足りず決められません";
        try {
            ReplaceFile(*line.Plot, SweepPlot(points, vary, caption), WarnWithoutCopy);
        } catch (const FileError& error) {
            throw ReportWriteError(AboutFile(*line.Plot, ErrorText(error)));
        }
    }
    return ExitCode::Ended;
}

}  // namespace sekiran
