#include "cli/Grading.h"

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <optional>
#include <ostream>
#include <new>
#include <thread>

#include "cli/FileMessage.h"
#include "cli/ReportWriter.h"
#include "cli/CaseRun.h"
#include "cli/RelativeName.h"
#include "cli/WorkerThreads.h"
#include "text/TerminalText.h"
#include "files/FileError.h"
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

// "max-steps" says what stopped the run: the step limit of the case.
std::string ResultText(RunResult result, std::uint32_t maxSteps)
{
    std::string text(RunResultName(result));
    if (result == RunResult::MaxSteps)
        text += " (the step limit of " + std::to_string(maxSteps) + " steps was reached)";
    return text;
}

UnmetList Compare(const CaseView& c, const Machine& machine, RunResult result, std::uint32_t maxSteps)
{
    UnmetList unmet;
    const auto hole = [&](int h, std::uint64_t want) {
        if (machine.Memory.Count(h) != want)
            unmet.Add("hole " + std::to_string(h), std::to_string(machine.Memory.Count(h)), std::to_string(want));
    };
    for (const Expectation& e : c.Expect) {
        switch (e.What) {
        case Expectation::Kind::Hole: hole(e.Hole, e.Value); break;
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
                unmet.Add("result", ResultText(result, maxSteps), std::string(RunResultName(e.Result)));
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

// The run of one case with the case's settings; the converter is the thread's own.
CaseOutcome GradeCase(const CaseView& c, const ProgramTable& program, std::uint32_t maxSteps,
                      const TerminalText& terminal)
{
    CaseRun run(c, program, maxSteps, terminal);
    UnmetList unmet = Compare(c, run.RunMachine(), run.Result(), *run.Settings().MaxSteps);
    CaseOutcome outcome{c.Name, unmet.List().empty(), std::move(unmet.Text()), std::move(unmet.List()), {}};
    for (int h = 1; h <= HoleMemory::HoleCount; ++h)
        if (const std::uint32_t count = run.RunMachine().Memory.Count(h); count != 0)
            outcome.Left.push_back({static_cast<std::uint8_t>(h), count});
    return outcome;
}

FileOutcome Grade(const std::string& path, const CaseTable& cases, std::uint32_t maxSteps, const TerminalText& terminal,
                  const std::optional<std::string>& relativeTo)
{
    FileOutcome outcome;
    outcome.File = relativeTo ? RelativeName(path, *relativeTo) : path;
    outcome.Total = cases.Size();
    ProgramTable program;
    try {
        LoadProgram(program, path);
    } catch (const FileError& error) {
        // Not the file's fault: the thread gives up and another reads it.
        if (error.Cause() == ENOMEM)
            throw std::bad_alloc();
        outcome.Error = ErrorText(error);
        return outcome;
    } catch (const SekiranError& error) {
        outcome.Error = ErrorText(error);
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

namespace {

// The files being graded and those graded but waiting for an earlier one: a
// file is taken only while fewer than `window` are, and an outcome goes to the
// writers as soon as every file before it has gone, by whichever thread
// completes that run of files.
class HandOver {
public:
    HandOver(std::size_t files, std::size_t window, const std::vector<ReportWriter*>& writers)
        : files_(files), window_(window), waiting_(window), writers_(writers)
    {
        returned_.reserve(window);
    }

    // The next file to grade, or nothing when there is none or the grading stopped.
    std::optional<std::size_t> Take()
    {
        std::unique_lock lock(mutex_);
        room_.wait(lock,
                   [&] { return failure_ || !returned_.empty() || next_ == files_ || next_ < written_ + window_; });
        if (failure_)
            return std::nullopt;
        if (!returned_.empty()) {
            const std::size_t file = returned_.back();
            returned_.pop_back();
            return file;
        }
        if (next_ == files_)
            return std::nullopt;
        return next_++;
    }

    // How many threads grade; each says when it ends.
    void Working(std::size_t threads)
    {
        const std::lock_guard lock(mutex_);
        working_ = threads;
    }
    void Leave()
    {
        const std::lock_guard lock(mutex_);
        --working_;
    }

    // A thread out of memory ends, and its file goes to another; false
    // when it is the last thread, whose failure then ends the grading.
    bool GiveUp(std::optional<std::size_t> file)
    {
        const std::lock_guard lock(mutex_);
        if (working_ <= 1)
            return false;
        --working_;
        if (file)
            returned_.push_back(*file);
        room_.notify_all();
        return true;
    }

    void Give(std::size_t file, FileOutcome outcome)
    {
        const std::lock_guard lock(mutex_);
        if (failure_)
            return;
        waiting_[file % window_] = std::move(outcome);
        try {
            for (std::optional<FileOutcome>* first; *(first = &waiting_[written_ % window_]);) {
                for (ReportWriter* writer : writers_)
                    writer->Add(**first);
                first->reset();
                ++written_;
            }
        } catch (...) {
            failure_ = std::current_exception();
        }
        room_.notify_all();
    }

    // Ends the grading: no file is taken after this one.
    void Fail(std::exception_ptr failure)
    {
        const std::lock_guard lock(mutex_);
        if (!failure_)
            failure_ = failure;
        room_.notify_all();
    }

    // Once every thread has ended: the first failure, if any.
    std::exception_ptr Failure() const { return failure_; }

private:
    const std::size_t files_;
    const std::size_t window_;
    std::mutex mutex_;
    std::condition_variable room_;
    std::size_t next_ = 0;
    std::size_t written_ = 0;
    std::vector<std::optional<FileOutcome>> waiting_;
    std::vector<std::size_t> returned_;  // room for every thread's file, reserved beforehand
    std::size_t working_ = 0;
    const std::vector<ReportWriter*>& writers_;
    std::exception_ptr failure_;
};

}  // namespace

void GradeFiles(const std::vector<std::string>& files, const CaseTable& cases, std::uint32_t maxSteps, unsigned jobs,
                const std::vector<ReportWriter*>& writers, const std::optional<std::string>& relativeTo)
{
    // No more threads than can run at once with some to spare, since each
    // holds its machines: more would only take memory.
    const std::size_t threads =
        std::clamp<std::size_t>(std::min<std::size_t>(jobs, MaxThreadsPerHardwareThread * HardwareThreads()), 1,
                                std::max<std::size_t>(files.size(), 1));
    // Each thread may hold one file it grades and one that waits for an
    // earlier file, so that one slow file does not stop the others at once.
    HandOver handOver(files.size(), 2 * threads, writers);
    // A thread that runs out of memory gives its file back and ends: the
    // grading goes on with the threads that have memory, and fails only
    // when the last one does. A conversion the runner has already opened
    // fails in a thread only for want of resources too.
    const auto work = [&] {
        std::optional<std::size_t> taken;
        const auto giveUp = [&] {
            if (!handOver.GiveUp(taken))
                handOver.Fail(std::make_exception_ptr(std::bad_alloc()));
        };
        try {
            const TerminalText terminal("UTF-8");
            while ((taken = handOver.Take())) {
                handOver.Give(*taken, Grade(files[*taken], cases, maxSteps, terminal, relativeTo));
                taken.reset();
            }
            handOver.Leave();
        } catch (const std::bad_alloc&) {
            giveUp();
        } catch (const ConverterError&) {
            giveUp();
        } catch (...) {
            handOver.Fail(std::current_exception());
        }
    };
    {
        // The calling thread grades too, so that the grading goes on with
        // the threads that could be made when the system refuses more.
        handOver.Working(threads);
        const WorkerThreads helpers(threads - 1, work);
        for (std::size_t t = helpers.Started() + 1; t < threads; ++t)
            handOver.Leave();
        work();
    }
    if (const std::exception_ptr failure = handOver.Failure())
        std::rethrow_exception(failure);
    for (ReportWriter* writer : writers)
        writer->Finish();
}

unsigned HardwareThreads()
{
    return std::max(std::thread::hardware_concurrency(), 1u);
}

}  // namespace sekiran
