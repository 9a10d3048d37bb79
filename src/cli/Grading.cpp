#include "cli/Grading.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <ostream>
#include <thread>

#include "cli/ReportWriter.h"
#include "cli/SingleRun.h"
#include "text/TerminalText.h"
#include "files/ProgramFile.h"

namespace sekiran {

namespace {

class UnmetList {
public:
    void Add(const std::string& what, const std::string& got, const std::string& want)
    {
        if (!text_.empty())
            text_ += "; ";
        text_ += what + ": got " + got + ", want " + want;
        list_.push_back({what, got, want});
    }
    std::string& Text() { return text_; }
    std::vector<UnmetExpectation>& List() { return list_; }

private:
    std::string text_;
    std::vector<UnmetExpectation> list_;
};

UnmetList Compare(const CaseView& c, const Machine& machine, RunResult result)
{
    UnmetList unmet;
    const auto hole = [&](int h, std::uint64_t want) {
        if (machine.Memory.Count(h) != want)
            unmet.Add("hole " + std::to_string(h), std::to_string(machine.Memory.Count(h)),
                      std::to_string(want));
    };
    for (const Expectation& e : c.Expect) {
        switch (e.What) {
        case Expectation::Kind::Hole:
            hole(e.Hole, e.Value);
            break;
        case Expectation::Kind::OthersEmpty:
            for (int h = 1; h <= HoleMemory::HoleCount; ++h) {
                const bool named = std::any_of(c.Expect.begin(), c.Expect.end(), [h](const Expectation& x) {
                    return x.What == Expectation::Kind::Hole && x.Hole == h;
                });
                if (!named)
                    hole(h, 0);
            }
            break;
        case Expectation::Kind::Result:
            if (result != e.Result)
                unmet.Add("result", std::string(RunResultName(result)), std::string(RunResultName(e.Result)));
            break;
        case Expectation::Kind::Steps:
            if (machine.Step() != e.Value)
                unmet.Add("steps", std::to_string(machine.Step()), std::to_string(e.Value));
            break;
        case Expectation::Kind::StepsAtMost:
            if (machine.Step() > e.Value)
                unmet.Add("steps", std::to_string(machine.Step()), "<=" + std::to_string(e.Value));
            break;
        }
    }
    return unmet;
}

// The run of one case as a single run with the case's settings: its messages
// are not wanted, and the converter is the thread's own.
CaseOutcome GradeCase(const CaseView& c, const ProgramTable& program, std::uint32_t maxSteps,
                      const TerminalText& terminal)
{
    RunSettings settings = c.Settings;
    if (!settings.MaxSteps)
        settings.MaxSteps = maxSteps;
    std::ostream discard(nullptr);
    SingleRun run(settings, c.Counts, terminal, discard, discard);
    run.RunMachine().Program = program;
    const RunResult result = run.RunProgram();
    UnmetList unmet = Compare(c, run.RunMachine(), result);
    CaseOutcome outcome{c.Name, unmet.List().empty(), std::move(unmet.Text()), std::move(unmet.List())};
    return outcome;
}

FileOutcome Grade(const std::string& path, const CaseTable& cases,
                  std::uint32_t maxSteps, const TerminalText& terminal)
{
    FileOutcome outcome;
    outcome.File = path;
    outcome.Total = cases.Size();
    ProgramTable program;
    try {
        LoadProgram(program, path);
    } catch (const SekiranError& error) {
        outcome.Error = error.what();
        return outcome;
    }
    outcome.Cases.reserve(cases.Size());
    for (std::size_t i = 0; i < cases.Size(); ++i)
        outcome.Cases.push_back(GradeCase(cases[i], program, maxSteps, terminal));
    return outcome;
}

}  // namespace

std::size_t FileOutcome::Passed() const
{
    return static_cast<std::size_t>(
        std::count_if(Cases.begin(), Cases.end(), [](const CaseOutcome& c) { return c.Passed; }));
}

void GradeFiles(const std::vector<std::string>& files, const CaseTable& cases, std::uint32_t maxSteps,
                unsigned jobs, const std::vector<ReportWriter*>& writers)
{
    std::vector<FileOutcome> outcomes(files.size());
    const std::size_t threads = std::clamp<std::size_t>(jobs, 1, std::max<std::size_t>(files.size(), 1));
    std::vector<std::exception_ptr> failures(threads);
    // Each thread takes the next file not yet taken and writes only its slot.
    std::atomic<std::size_t> next{0};
    const auto work = [&](std::size_t thread) {
        try {
            const TerminalText terminal("UTF-8");
            for (std::size_t i; (i = next++) < files.size();)
                outcomes[i] = Grade(files[i], cases, maxSteps, terminal);
        } catch (...) {
            failures[thread] = std::current_exception();
        }
    };
    if (threads == 1) {
        work(0);
    } else {
        std::vector<std::jthread> pool;
        for (std::size_t t = 0; t < threads; ++t)
            pool.emplace_back(work, t);
    }
    for (const std::exception_ptr& failure : failures)
        if (failure)
            std::rethrow_exception(failure);
    for (const FileOutcome& outcome : outcomes)
        for (ReportWriter* writer : writers)
            writer->Add(outcome);
    for (ReportWriter* writer : writers)
        writer->Finish();
}

unsigned HardwareThreads()
{
    return std::max(std::thread::hardware_concurrency(), 1u);
}

}  // namespace sekiran
