// Grading a class: 200 copies of the multiplication against 10 cases in one
// `sekiran-run --cases` (a) and as 2000 single runs from a shell loop (b),
// and a long case inside --cases against the core's own run (d), both in CPU
// time; then the peak memory of grading 10,000 files (e), with every report
// at once too, and of a cases file of 2.5 million cases (f).

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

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
#include "SpawnedRun.h"
#include "NullScreen.h"
#include "files/ProgramFile.h"
#include "run/RunControl.h"

namespace {

using namespace sekiran;

constexpr int Copies = 200;
constexpr std::uint32_t LongA = 3780, LongB = 3780;

// The small cases a teacher would write: a from 1 to 10, b = a + 2.
constexpr std::uint32_t CaseA(int i)
{
    return static_cast<std::uint32_t>(i);
}
constexpr std::uint32_t CaseB(int i)
{
    return static_cast<std::uint32_t>(i + 2);
}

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
            cases << "case " << i << ": 1=" << CaseA(i) << " 2=" << CaseB(i) << " -> 3=" << CaseA(i) * CaseB(i) << "\n";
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
        state.SetIterationTime(clock == Clock::Cpu
                                   ? ChildrenCpuSeconds() - cpuStart
                                   : std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        if (status != 0)
            state.SkipWithError(("failed: " + command).c_str());
    }
}

void BM_GradeWithCases(benchmark::State& state)
{
    const Class& c = TheClass();
    TimeCommand(state,
                "'" SEKIRAN_RUN_PATH "' --cases '" + (c.dir / "cases.txt").string() + "'" + c.files + " > /dev/null",
                Clock::Wall);
}

void BM_ShellLoopOfSingleRuns(benchmark::State& state)
{
    TimeCommand(state, "sh '" + (TheClass().dir / "loop.sh").string() + "'", Clock::Wall);
}

void BM_LongCaseInCases(benchmark::State& state)
{
    const Class& c = TheClass();
    TimeCommand(state,
                "'" SEKIRAN_RUN_PATH "' --cases '" + (c.dir / "long.txt").string() + "' '" +
                    (c.dir / "student0.sek").string() + "' > /dev/null",
                Clock::Cpu);
    state.counters["ns_per_step"] =
        benchmark::Counter(double(bench::MultiplySteps(LongA, LongB)) * double(state.iterations()),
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
        run.Run(1000);
        steps += m.Step();
        state.SetIterationTime(ThreadCpuSeconds() - start);
        if (m.Memory.Count(3) != LongA * LongB)
            state.SkipWithError("wrong product");
    }
    state.counters["ns_per_step"] =
        benchmark::Counter(double(steps), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The peak resident set of the runner with these arguments, in kilobytes,
// or -1 when it does not exit with one of its grading codes (0, 7).
long PeakKilobytes(std::vector<std::string> arguments)
{
    arguments.insert(arguments.begin(), SEKIRAN_RUN_PATH);
    const bench::SpawnedRun run = bench::Spawn(std::move(arguments));
    return run.Exit == 0 || run.Exit == 7 ? run.PeakKilobytes : -1;
}

struct BigClass {
    static constexpr int Files = 10000;
    static constexpr long Cases = 2500000;
    std::filesystem::path dir;
    std::vector<std::string> files;

    BigClass()
    {
        std::string name = (std::filesystem::temp_directory_path() / "sekiran-big-XXXXXX").string();
        if (!mkdtemp(name.data()))
            std::abort();
        dir = name;
        Machine m;
        bench::LoadMultiply(m, 0, 0);
        SaveProgram(m.Program, (dir / "student.sek").string());
        for (int i = 0; i < Files; ++i) {
            files.push_back((dir / ("s" + std::to_string(i) + ".sek")).string());
            std::filesystem::copy_file(dir / "student.sek", files.back());
        }
        std::ofstream ten(dir / "ten.txt");
        for (int i = 1; i <= 10; ++i)
            ten << "case " << i << ": 1=" << CaseA(i) << " 2=" << CaseB(i) << " -> 3=" << CaseA(i) * CaseB(i) << "\n";
        std::ofstream many(dir / "many.txt");
        for (long i = 0; i < Cases; ++i)
            many << "c" << i << ": 1=" << i % 3 << " 2=2 -> 3=" << i % 3 * 2 << " steps<=99\n";
    }
    ~BigClass() { std::filesystem::remove_all(dir); }

    std::vector<std::string> Arguments(const char* cases, const char* jobs, int files) const
    {
        std::vector<std::string> a = {"--cases", (dir / cases).string(), "--jobs", jobs};
        a.insert(a.end(), this->files.begin(), this->files.begin() + files);
        return a;
    }
};

void PrintPeakMemory()
{
    const BigClass c;
    std::printf("(e) peak RSS, %d files x 10 cases:", BigClass::Files);
    for (const char* jobs : {"1", "2", "1024"})
        std::printf(" --jobs %s %ld KB;", jobs, PeakKilobytes(c.Arguments("ten.txt", jobs, BigClass::Files)));
    std::vector<std::string> junit = c.Arguments("ten.txt", "2", BigClass::Files);
    junit.insert(junit.end(), {"--junit", (c.dir / "report.xml").string()});
    const long withJunit = PeakKilobytes(junit);
    std::printf(" --jobs 2 --junit %ld KB (report %ld KB)\n", withJunit,
                long(std::filesystem::file_size(c.dir / "report.xml") / 1024));
    // Every report at once, each written as the grading goes.
    std::vector<std::string> all = c.Arguments("ten.txt", "2", BigClass::Files);
    long reportBytes = 0;
    for (const char* option : {"--junit", "--gradescope", "--tap", "--coderunner", "--vpl", "--prairielearn"})
        all.insert(all.end(), {option, (c.dir / (option + 2)).string()});
    const long withAll = PeakKilobytes(all);
    for (const char* option : {"--junit", "--gradescope", "--tap", "--coderunner", "--vpl", "--prairielearn"})
        reportBytes += long(std::filesystem::file_size(c.dir / (option + 2)));
    std::printf("    --jobs 2 with all six reports %ld KB (reports %ld KB together; target at most 20 MB)\n", withAll,
                reportBytes / 1024);
    std::printf("(f) peak RSS, 1 file x %ld cases (cases file %ld KB): %ld KB\n", BigClass::Cases,
                long(std::filesystem::file_size(c.dir / "many.txt") / 1024),
                PeakKilobytes(c.Arguments("many.txt", "1", 1)));
}

double Least(const std::vector<double>& values)
{
    return *std::min_element(values.begin(), values.end());
}

// Each figure is the best of three repetitions; "min" is that aggregate.
#define SEKIRAN_TIMED(name, iterations)                                                                                \
    BENCHMARK(name)                                                                                                    \
        ->UseManualTime()                                                                                              \
        ->Unit(benchmark::kMillisecond)                                                                                \
        ->Iterations(iterations)                                                                                       \
        ->Repetitions(3)                                                                                               \
        ->ComputeStatistics("min", Least)                                                                              \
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
    PrintPeakMemory();
    benchmark::Shutdown();
}
