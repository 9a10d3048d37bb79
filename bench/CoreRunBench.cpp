// ns per step of a long program: a bare loop over a pre-decoded copy of it,
// and the core's continuous run (display off, steps-each 1000, a yield that
// does nothing). Prints the ratio of the two at the end.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "run/RunControl.h"

namespace {

using namespace sekiran;

// Multiplies hole 1 by hole 2 into hole 3, hole 4 as scratch: 7b+5 steps per
// unit of hole 1, and 3 more at the end.
const ProgramLine Multiply[] = {
    {"D", "1", ""}, {"J", "20", ""}, {"D", "2", ""}, {"J", "8", ""},  {"I", "3", ""}, {"I", "4", ""},
    {"J", "3", ""}, {"D", "4", ""},  {"J", "1", ""}, {"I", "2", ""},  {"J", "8", ""},
};
constexpr std::uint32_t A = 3780, B = 3780;

void LoadMultiply(Machine& m)
{
    int line = 1;
    for (const ProgramLine& l : Multiply)
        m.Program.SetLine(line++, l);
    m.Memory.SetMemory(1, A);
    m.Memory.SetMemory(2, B);
}

struct NullScreen : RunScreen {
    void ShowConsoleState(ConsoleState) override {}
    void ShowStepsEach(const std::string&) override {}
    void ShowOperandMessage() override {}
    void ShowProgressNow() override {}
    void Yield() override { benchmark::ClobberMemory(); }
};

// The bare interpreter: decoded once, no checks, no console.
enum class Op : std::uint8_t { End, Inc, Dec, Jmp };
struct Instr {
    Op op;
    std::uint8_t arg;
};

std::uint64_t BareRun(const std::vector<Instr>& code, std::uint32_t* memory)
{
    std::uint64_t steps = 0;
    unsigned line = 1;
    for (;;) {
        const Instr in = code[line];
        switch (in.op) {
        case Op::End: return steps;
        case Op::Inc: ++memory[in.arg]; ++line; break;
        case Op::Dec:
            if (memory[in.arg]) { --memory[in.arg]; line += 2; }
            else ++line;
            break;
        case Op::Jmp: line = in.arg; break;
        }
        ++steps;
    }
}

void BM_BareLoop(benchmark::State& state)
{
    std::vector<Instr> code(256, Instr{Op::End, 0});
    Machine m;
    LoadMultiply(m);
    for (int i = 1; i <= 255; ++i) {
        const DecodedLine& d = m.Program.Decoded(i);
        switch (d.Kind) {
        case LineKind::Increment: code[i] = {Op::Inc, std::uint8_t(d.Value)}; break;
        case LineKind::Decrement: code[i] = {Op::Dec, std::uint8_t(d.Value)}; break;
        case LineKind::Jump: code[i] = {Op::Jmp, std::uint8_t(d.Value)}; break;
        default: break;
        }
    }
    std::uint64_t steps = 0;
    for (auto _ : state) {
        std::uint32_t memory[256] = {0, A, B};
        benchmark::DoNotOptimize(memory);
        steps += BareRun(code, memory);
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
        NullScreen screen;
        RunControl run(m, screen);
        LoadMultiply(m);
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
        std::printf("\nsteps per run: %u\n", 7 * A * B + 5 * A + 3);
        std::printf("bare pre-decoded loop: %.2f ns/step\n", bare);
        std::printf("core Run, display off: %.2f ns/step\n", core);
        std::printf("ratio core/bare:       %.2f\n", core / bare);
    }
    benchmark::Shutdown();
}
