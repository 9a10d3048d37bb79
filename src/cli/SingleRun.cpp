#include "cli/SingleRun.h"

#include "cli/FileMessage.h"
#include "cli/ProfileRecords.h"
#include "cli/ReportWriteError.h"

namespace sekiran {

SingleRun::SingleRun(const RunSettings& settings, std::span<const HoleCount> counts, const TerminalText& terminal,
                     std::ostream& out, std::ostream& err)
    : settings_(settings),
      counts_(counts),
      terminal_(terminal),
      out_(out),
      err_(err),
      stepsEach_(RunControl::StepsEachRun(settings.StepsEach))
{
}

void SingleRun::Message(const char* utf8)
{
    err_ << terminal_.FromMessage(utf8) << '\n';
}

ExitCode SingleRun::Execute(const std::string& path)
{
    if (const auto failed = LoadOrReport(machine_.Program, path, terminal_, err_))
        return *failed;
    const RunResult result = RunProgram();
    WriteSummary(RunResultName(result));
    if (profile_)
        WriteProfileRecords(out_, *profile_);
    switch (result) {
    case RunResult::Ended: return ExitCode::Ended;
    case RunResult::Operand: return ExitCode::OperandMessage;
    case RunResult::Range:
    case RunResult::Overflow: return ExitCode::CheckError;
    case RunResult::MaxSteps: break;
    }
    return ExitCode::MaxSteps;
}

RunResult SingleRun::RunProgram()
{
    // A sweep runs the same program again and again on one machine.
    operandMessage_ = false;
    limitReached_ = false;
    yields_ = 0;
    for (const HoleCount& c : counts_)
        machine_.Memory.SetMemory(c.Hole, c.Count);
    if (settings_.Profile) {
        profile_.emplace(machine_.Memory);
        machine_.AttachProfile(&*profile_);
    }

    // Only the trace needs to see every line; otherwise the step limit turns
    // the display on when it comes near (see WatchStepLimit).
    run_.SetShowProgress(settings_.Trace);
    run_.Prepare(settings_.StartLine);
    if (settings_.Trace)
        Expect();
    CheckStepLimit();
    try {
        run_.Run(settings_.StepsEach);
    } catch (const RangeError& error) {
        Message(error.what());
        return RunResult::Range;
    } catch (const OverflowError& error) {
        Message(error.what());
        return RunResult::Overflow;
    }
    if (operandMessage_)
        return RunResult::Operand;
    if (limitReached_)
        return RunResult::MaxSteps;
    return RunResult::Ended;
}

void SingleRun::ShowOperandMessage()
{
    operandMessage_ = true;
    Message("不適切なオペランド");
}

void SingleRun::ShowProgressNow()
{
    if (settings_.Trace) {
        out_ << "trace\t" << expectedLine_ << '\t' << ProgramText(expectedLine_, Field::Operation)
             << '\t' << ProgramText(expectedLine_, Field::Operand) << '\t';
        // I always changes its hole; D only when the hole held stones.
        if (expectedHole_ != 0 && machine_.Memory.Count(expectedHole_) != expectedCount_)
            out_ << expectedHole_ << '\t' << machine_.Memory.Count(expectedHole_);
        else
            out_ << '\t';
        out_ << '\t' << machine_.Step() << '\n';
        // A trace may never end: a write that failed ends the run.
        if (!out_)
            throw ReportWriteError(OutputWriteFailed);
        Expect();
    }
    CheckStepLimit();
}

void SingleRun::Yield()
{
    ++yields_;
    if (!run_.ShowProgress())
        WatchStepLimit();
}

// With the display off no line is seen between two yields, and at most k
// steps are counted from one yield to the next: once the limit is within
// that reach, every line is watched again.
void SingleRun::WatchStepLimit()
{
    if (!settings_.MaxSteps || machine_.Step() + stepsEach_ <= *settings_.MaxSteps)
        return;
    run_.SetShowProgress(true);
    CheckStepLimit();
}

void SingleRun::Expect()
{
    expectedLine_ = machine_.GyouNo();
    const Instruction& line = machine_.Program.Compiled(expectedLine_);
    const bool changesHole = line.Kind == Op::Increment || line.Kind == Op::Decrement;
    expectedHole_ = changesHole ? line.Operand : 0;
    expectedCount_ = changesHole ? machine_.Memory.Count(expectedHole_) : 0;
}

// The limit allows that many steps: the run is stopped before a line that
// would count one more, so a program that ends within the limit still ends.
// An invalid operand is no exception: that line is an I, D or J line, not run at the limit.
void SingleRun::CheckStepLimit()
{
    if (!settings_.MaxSteps || machine_.Step() < *settings_.MaxSteps)
        return;
    if (!CountsAStep(machine_.Program.Compiled(machine_.GyouNo()).Kind))
        return;
    limitReached_ = true;
    run_.Pause();
}

const std::string& SingleRun::ProgramText(int line, Field field)
{
    auto& texts = converted_[line];
    if (!texts) {
        const ProgramLine& text = machine_.Program.Line(line);
        texts = std::array<std::string, 2>{terminal_.FromProgram(text.Operation),
                                           terminal_.FromProgram(text.Operand)};
    }
    return (*texts)[field == Field::Operation ? 0 : 1];
}

void SingleRun::WriteSummary(std::string_view result)
{
    out_ << "result\t" << result << '\n'
         << "line\t" << int{machine_.GyouNo()} << '\n'
         << "steps\t" << machine_.Step() << '\n'
         << "yields\t" << yields_ << '\n';
    for (int hole = 1; hole <= HoleMemory::HoleCount; ++hole)
        if (const std::uint32_t count = machine_.Memory.Count(hole); count != 0)
            out_ << "hole\t" << hole << '\t' << count << '\n';
}

}  // namespace sekiran
