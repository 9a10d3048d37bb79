// ns per step of a long program: a bare loop over a pre-decoded copy of it
// (without and with the machine's checks), the core's continuous run (display
// off, steps-each 1000, a yield that does nothing) and sekiran-run's run of
// the same program from a file, without trace, also with a step limit that
// the run does not reach. Prints the ratios at the end.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "MultiplyProgram.h"
#include "NullScreen.h"
#include "StepRateReporter.h"
#include "cli/SingleRun.h"
#include "files/ProgramFile.h"
#include "run/RunControl.h"

namespace {

using namespace sekiran;

constexpr std::uint32_t A = 3780, B = 3780;

void BareLoop(benchmark::State& state, bool checked)
{
    Machine m;
    bench::LoadMultiply(m, A, B);
    const bench::BareLoop bare(m.Program);
    std::uint64_t steps = 0;
    for (auto _ : state) {
        std::uint32_t memory[256] = {0, A, B};
        benchmark::DoNotOptimize(memory);
        steps += checked ? bare.RunChecked(memory) : bare.Run(memory);
        benchmark::DoNotOptimize(memory[3]);
    }
    state.counters["ns_per_step"] =
        benchmark::Counter(double(steps), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_BareLoop(benchmark::State& state)
{
    BareLoop(state, false);
}
void BM_CheckedBareLoop(benchmark::State& state)
{
    BareLoop(state, true);
}

void BM_CoreRun(benchmark::State& state)
{
    std::uint64_t steps = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Machine m;
        bench::NullScreen screen;
        RunControl run(m, screen);
        bench::LoadMultiply(m, A, B);
        run.Prepare(1);
        state.ResumeTiming();
        run.Run(1000);
        steps += m.Step();
        if (m.Memory.Count(3) != A * B)
            state.SkipWithError("wrong product");
    }
    state.counters["ns_per_step"] =
        benchmark::Counter(double(steps), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// What `sekiran-run multiply.sek --set 1=A --set 2=B` does, in this process,
// with `--max-steps 4294967295` when `limited`.
void SekiranRun(benchmark::State& state, bool limited)
{
    const std::string path =
        (std::filesystem::temp_directory_path() / ("sekiran-bench-" + std::to_string(::getpid()) + ".sek")).string();
    {
        Machine m;
        bench::LoadMultiply(m, A, B);
        SaveProgram(m.Program, path);
    }
    RunSettings settings;
    if (limited)
        settings.MaxSteps = UINT32_MAX;
    const HoleCount counts[] = {{1, A}, {2, B}};
    const TerminalText terminal("UTF-8");
    std::uint64_t steps = 0;
    for (auto _ : state) {
        std::ostringstream out, err;
        SingleRun run(settings, counts, terminal, out, err);
        if (run.Execute(path) != ExitCode::Ended || out.str().find("hole\t3\t14288400\n") == std::string::npos)
            state.SkipWithError("wrong product");
        steps += bench::MultiplySteps(A, B);
    }
    std::filesystem::remove(path);
    state.counters["ns_per_step"] =
        benchmark::Counter(double(steps), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_SekiranRun(benchmark::State& state)
{
    SekiranRun(state, false);
}
void BM_SekiranRunStepLimit(benchmark::State& state)
{
    SekiranRun(state, true);
}

BENCHMARK(BM_BareLoop)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_CheckedBareLoop)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_CoreRun)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_SekiranRun)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_SekiranRunStepLimit)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    bench::StepRateReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double bare = reporter.nsPerStep["BM_BareLoop"];
    const double checked = reporter.nsPerStep["BM_CheckedBareLoop"];
    const double core = reporter.nsPerStep["BM_CoreRun"];
    const double batch = reporter.nsPerStep["BM_SekiranRun"];
    const double limited = reporter.nsPerStep["BM_SekiranRunStepLimit"];
    if (bare > 0 && checked > 0 && core > 0 && batch > 0 && limited > 0) {
        std::printf("\nsteps per run: %llu\n", (unsigned long long)bench::MultiplySteps(A, B));
        std::printf("bare pre-decoded loop:        %.2f ns/step\n", bare);
        std::printf("the same with the checks:     %.2f ns/step\n", checked);
        std::printf("core Run, display off:        %.2f ns/step\n", core);
        std::printf("sekiran-run, no trace:        %.2f ns/step\n", batch);
        std::printf("the same with --max-steps:    %.2f ns/step\n", limited);
        std::printf("ratio core/bare:              %.2f\n", core / bare);
        std::printf("ratio core/checked bare:      %.2f\n", core / checked);
        std::printf("ratio sekiran-run/core:       %.2f\n", batch / core);
        std::printf("ratio --max-steps/no limit:   %.2f\n", limited / batch);
    }
    benchmark::Shutdown();
}
