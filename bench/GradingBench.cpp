// Grading a class: 200 copies of the multiplication against 10 cases in one
// `sekiran-run --cases` (a) and as 2000 single runs from a shell loop (b),
// and a long case inside --cases against the core's own run (d), both in CPU time.

#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "MultiplyProgram.h"
#include "NullScreen.h"
#include "files/ProgramFile.h"
#include "run/RunControl.h"

namespace {

using namespace sekiran;

constexpr int Copies = 200;
constexpr std::uint32_t LongA = 3780, LongB = 3780;

// The small cases a teacher would write: a from 1 to 10, b = a + 2.
constexpr std::uint32_t CaseA(int i) { return static_cast<std::uint32_t>(i); }
constexpr std::uint32_t CaseB(int i) { return static_cast<std::uint32_t>(i + 2); }

struct Class {
    std::filesystem::path dir;
    std::string files;  // the copies, quoted for the shell

    Class()
    {
        std::string name = (std::filesystem::temp_directory_path() / "sekiran-grading-XXXXXX").string();
        if (!mkdtemp(name.data()))
            std::abort();
        dir = name;
        Machine m;
        bench::LoadMultiply(m, 0, 0);
        for (int i = 0; i < Copies; ++i) {
            const auto path = dir / ("student" + std::to_string(i) + ".sek");
            SaveProgram(m.Program, path.string());
            files += " '" + path.string() + "'";
        }
        std::ofstream cases(dir / "cases.txt");
        std::ofstream loop(dir / "loop.sh");
        loop << "for f in" << files << "; do\n";
        for (int i = 1; i <= 10; ++i) {
            cases << "case " << i << ": 1=" << CaseA(i) << " 2=" << CaseB(i) << " -> 3=" << CaseA(i) * CaseB(i)
                  << "\n";
            loop << "  '" SEKIRAN_RUN_PATH "' \"$f\" --set 1=" << CaseA(i) << " --set 2=" << CaseB(i)
                 << " --max-steps 100000000 > /dev/null\n";
        }
        loop << "done\n";
        std::ofstream(dir / "long.txt") << "long: 1=" << LongA << " 2=" << LongB
                                        << " max-steps=4294967295 -> 3=" << LongA * LongB << "\n";
    }
    ~Class() { std::filesystem::remove_all(dir); }
};

Class& TheClass()
{
    static Class c;
    return c;
}

double ChildrenCpuSeconds()
{
    rusage usage;
    getrusage(RUSAGE_CHILDREN, &usage);
    const auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) * 1e-6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double ThreadCpuSeconds()
{
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// The time of a shell command, which must succeed: the wall-clock time one
// waits for it, or the CPU time its processes used, which the other work on
// a busy machine disturbs less.
enum class Clock { Wall, Cpu };

void TimeCommand(benchmark::State& state, const std::string& command, Clock clock)
{
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = ChildrenCpuSeconds();
        const int status = std::system(command.c_str());
        state.SetIterationTime(
            clock == Clock::Cpu ? ChildrenCpuSeconds() - cpuStart
                                : std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        if (status != 0)
            state.SkipWithError(("failed: " + command).c_str());
    }
}

void BM_GradeWithCases(benchmark::State& state)
{
    const Class& c = TheClass();
    TimeCommand(state, "'" SEKIRAN_RUN_PATH "' --cases '" + (c.dir / "cases.txt").string() + "'" + c.files +
                           " > /dev/null",
                Clock::Wall);
}

void BM_ShellLoopOfSingleRuns(benchmark::State& state)
{
    TimeCommand(state, "sh '" + (TheClass().dir / "loop.sh").string() + "'", Clock::Wall);
}

void BM_LongCaseInCases(benchmark::State& state)
{
    const Class& c = TheClass();
    TimeCommand(state, "'" SEKIRAN_RUN_PATH "' --cases '" + (c.dir / "long.txt").string() + "' '" +
                           (c.dir / "student0.sek").string() + "' > /dev/null",
                Clock::Cpu);
    state.counters["ns_per_step"] = benchmark::Counter(
        double(bench::MultiplySteps(LongA, LongB)) * double(state.iterations()),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_CoreRunLong(benchmark::State& state)
{
    std::uint64_t steps = 0;
    for (auto _ : state) {
        const double start = ThreadCpuSeconds();
        Machine m;
        bench::NullScreen screen;
        RunControl run(m, screen);
        bench::LoadMultiply(m, LongA, LongB);
        run.Prepare(1);
        run.Run("1000");
        steps += m.Step();
        state.SetIterationTime(ThreadCpuSeconds() - start);
        if (m.Memory.Count(3) != LongA * LongB)
            state.SkipWithError("wrong product");
    }
    state.counters["ns_per_step"] =
        benchmark::Counter(double(steps), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

double Least(const std::vector<double>& values)
{
    return *std::min_element(values.begin(), values.end());
}

// Each figure is the best of three repetitions; "min" is that aggregate.
#define SEKIRAN_TIMED(name, iterations)                                                          \
    BENCHMARK(name)                                                                              \
        ->UseManualTime()                                                                        \
        ->Unit(benchmark::kMillisecond)                                                          \
        ->Iterations(iterations)                                                                 \
        ->Repetitions(3)                                                                         \
        ->ComputeStatistics("min", Least)                                                        \
        ->ReportAggregatesOnly()

SEKIRAN_TIMED(BM_GradeWithCases, 10);
SEKIRAN_TIMED(BM_ShellLoopOfSingleRuns, 1);
SEKIRAN_TIMED(BM_LongCaseInCases, 1);
SEKIRAN_TIMED(BM_CoreRunLong, 1);

// Keeps the best time and ns per step of each benchmark.
class FigureReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> seconds;
    std::map<std::string, double> nsPerStep;
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            if (r.run_type != Run::RT_Aggregate || r.aggregate_name != "min")
                continue;
            const std::string name = r.run_name.function_name;
            seconds[name] = r.real_accumulated_time / double(r.iterations);
            if (auto it = r.counters.find("ns_per_step"); it != r.counters.end())
                nsPerStep[name] = it->second.value * 1e9;
        }
    }
};

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    FigureReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double cases = reporter.seconds["BM_GradeWithCases"];
    const double loop = reporter.seconds["BM_ShellLoopOfSingleRuns"];
    const double inCases = reporter.nsPerStep["BM_LongCaseInCases"];
    const double core = reporter.nsPerStep["BM_CoreRunLong"];
    std::printf("\nbest of three, %d files x 10 cases, default jobs (%u hardware threads):\n", Copies,
                std::thread::hardware_concurrency());
    if (cases > 0)
        std::printf("(a) sekiran-run --cases:              %10.1f ms\n", cases * 1e3);
    if (loop > 0)
        std::printf("(b) 2000 sekiran-run from a shell:    %10.1f ms\n", loop * 1e3);
    if (cases > 0 && loop > 0)
        std::printf("(c) ratio (b)/(a):                    %10.1f   (target at least 20)\n", loop / cases);
    if (inCases > 0 && core > 0)
        std::printf("(d) long case (%llu steps), CPU time: in --cases %.2f ns/step, core Run display off"
                    " %.2f ns/step, ratio %.2f (target at most 1.5)\n",
                    (unsigned long long)bench::MultiplySteps(LongA, LongB), inCases, core, inCases / core);
    benchmark::Shutdown();
}
