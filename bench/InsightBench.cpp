// sekiran-run's looks inside a program: a run of the multiplication with
// --profile against the same run without it (ns per step, and their ratio),
// --vary over a 50 x 50 grid of the multiplication with its fits, and
// sekiran-run itself sweeping a 1000 x 1000 grid (a million runs) of a
// four-step program and of one that fills 253 holes: the clock's time and
// the peak memory of each.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>

#include "MultiplyProgram.h"
#include "SpawnedRun.h"
#include "StepRateReporter.h"
#include "cli/CommandLine.h"
#include "cli/SingleRun.h"
#include "cli/Sweep.h"
#include "files/ProgramFile.h"

namespace {

using namespace sekiran;

constexpr std::uint32_t A = 3780, B = 3780;

std::string MultiplyFile()
{
    static const std::string path = [] {
        const std::string p =
            (std::filesystem::temp_directory_path() / ("sekiran-insight-" + std::to_string(::getpid()) + ".sek"))
                .string();
        Machine m;
        bench::LoadMultiply(m, 0, 0);
        SaveProgram(m.Program, p);
        return p;
    }();
    return path;
}

void Run(benchmark::State& state, bool profile)
{
    RunSettings settings;
    settings.Profile = profile;
    const HoleCount counts[] = {{1, A}, {2, B}};
    const TerminalText terminal("UTF-8");
    std::uint64_t steps = 0;
    for (auto _ : state) {
        std::ostringstream out, err;
        SingleRun run(settings, counts, terminal, out, err);
        if (run.Execute(MultiplyFile()) != ExitCode::Ended ||
            out.str().find("hole\t3\t14288400\n") == std::string::npos)
            state.SkipWithError("wrong product");
        if (profile &&
            out.str().find("count\t3\t" + std::to_string(std::uint64_t{A} * (B + 1)) + "\n") == std::string::npos)
            state.SkipWithError("wrong count");
        steps += bench::MultiplySteps(A, B);
    }
    state.counters["ns_per_step"] =
        benchmark::Counter(double(steps), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_PlainRun(benchmark::State& state)
{
    Run(state, false);
}
void BM_ProfiledRun(benchmark::State& state)
{
    Run(state, true);
}

void BM_Vary50x50(benchmark::State& state)
{
    CommandLine line;
    line.Files = {MultiplyFile()};
    line.Vary = {{1, 0, 49}, {2, 0, 49}};
    const TerminalText terminal("UTF-8");
    for (auto _ : state) {
        std::ostringstream out, err;
        if (RunSweep(line, terminal, out, err) != ExitCode::Ended ||
            out.str().find("fit\tsteps\t=\t7*h1*h2 + 5*h1 + 2\tconfirmed\t2494\n") == std::string::npos)
            state.SkipWithError("wrong fit");
    }
}

// A program file of `lines` lines "I HOLE", the holes from 3 on, one each.
std::string IncrementsFile(int lines)
{
    const std::string p = (std::filesystem::temp_directory_path() /
                           ("sekiran-insight-" + std::to_string(::getpid()) + "-" + std::to_string(lines) + ".sek"))
                              .string();
    Machine m;
    for (int line = 1; line <= lines; ++line) {
        m.Program.SetText(line, Field::Operation, "I");
        m.Program.SetText(line, Field::Operand, std::to_string(line + 2));
    }
    SaveProgram(m.Program, p);
    return p;
}

// The runner's own sweep of a million runs: the clock's time and the peak resident set.
void Sweep1000x1000(benchmark::State& state, int lines)
{
    const std::string program = IncrementsFile(lines);
    long peak = 0;
    for (auto _ : state) {
        const bench::SpawnedRun run =
            bench::Spawn({SEKIRAN_RUN_PATH, program, "--vary", "1=0..999", "--vary", "2=0..999"});
        if (run.Exit != 0)
            state.SkipWithError("the sweep failed");
        state.SetIterationTime(run.Seconds);
        peak = std::max(peak, run.PeakKilobytes);
    }
    state.counters["peak_MB"] = double(peak) / 1024;
    std::filesystem::remove(program);
}

void BM_Sweep1000x1000FourSteps(benchmark::State& state)
{
    Sweep1000x1000(state, 4);
}
void BM_Sweep1000x1000Holes253(benchmark::State& state)
{
    Sweep1000x1000(state, 253);
}

BENCHMARK(BM_PlainRun)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_ProfiledRun)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_Vary50x50)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();
BENCHMARK(BM_Sweep1000x1000FourSteps)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();
BENCHMARK(BM_Sweep1000x1000Holes253)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    bench::StepRateReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double plain = reporter.nsPerStep["BM_PlainRun"], profiled = reporter.nsPerStep["BM_ProfiledRun"];
    if (plain > 0 && profiled > 0) {
        std::printf("\nsekiran-run, plain:       %.2f ns/step\n", plain);
        std::printf("sekiran-run, --profile:   %.2f ns/step\n", profiled);
        std::printf("ratio profile/plain:      %.2f\n", profiled / plain);
    }
    std::filesystem::remove(MultiplyFile());
    benchmark::Shutdown();
}
