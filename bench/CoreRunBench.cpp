// ns per step of a long program: a bare loop over a pre-decoded copy of it,
// and the core's continuous run (display off, steps-each 1000, a yield that
// does nothing). Prints the ratio of the two at the end.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "MultiplyProgram.h"
#include "NullScreen.h"
#include "run/RunControl.h"

namespace {

using namespace sekiran;

constexpr std::uint32_t A = 3780, B = 3780;

void BM_BareLoop(benchmark::State& state)
{
    Machine m;
    bench::LoadMultiply(m, A, B);
    const bench::BareLoop bare(m.Program);
    std::uint64_t steps = 0;
    for (auto _ : state) {
        std::uint32_t memory[256] = {0, A, B};
        benchmark::DoNotOptimize(memory);
        steps += bare.Run(memory);
        benchmark::DoNotOptimize(memory[3]);
    }
    state.counters["ns_per_step"] =
        benchmark::Counter(double(steps), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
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
        run.Run("1000");
        steps += m.Step();
        if (m.Memory.Count(3) != A * B)
            state.SkipWithError("wrong product");
    }
    state.counters["ns_per_step"] =
        benchmark::Counter(double(steps), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

BENCHMARK(BM_BareLoop)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_CoreRun)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// Keeps each benchmark's ns per step for the ratio printed after the table.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> nsPerStep;
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs)
            if (auto it = r.counters.find("ns_per_step"); it != r.counters.end())
                nsPerStep[r.run_name.function_name] = it->second.value * 1e9;  // seconds per step
    }
};

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double bare = reporter.nsPerStep["BM_BareLoop"];
    const double core = reporter.nsPerStep["BM_CoreRun"];
    if (bare > 0 && core > 0) {
        std::printf("\nsteps per run: %llu\n", (unsigned long long)bench::MultiplySteps(A, B));
        std::printf("bare pre-decoded loop: %.2f ns/step\n", bare);
        std::printf("core Run, display off: %.2f ns/step\n", core);
        std::printf("ratio core/bare:       %.2f\n", core / bare);
    }
    benchmark::Shutdown();
}
