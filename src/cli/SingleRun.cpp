/*
 * Runs one program file on a machine without the window and writes a tab-separated summary:
 * result, line, steps, yields and each non-empty hole. Execute loads the file, then RunProgram
 * applies the hole counts, profile, trace and step limit, and drives run_. ShowOperandMessage,
 * ShowProgressNow and Yield are where the run's reports are recorded, in the flag, the trace rows
 * and the yield count. Messages go to err prefixed with the file and its current line. The result
 * is then mapped to the process's exit code.
 */
#include "cli/SingleRun.h"

#include "cli/FileMessage.h"
#include "cli/ProfileRecords.h"
#include "cli/ReportWriteError.h"

namespace sekiran {

SingleRun::SingleRun(const RunSettings& settings, std::span<const HoleCount> counts, const TerminalText& terminal,
                     std::ostream& out, std::ostream& err)
    : settings_(settings), counts_(counts), terminal_(terminal), out_(out), err_(err)
{}

void SingleRun::Message(const char* utf8)
{
    // The prefix is "path:line" with the line the machine is at, as in "a.sek:12".
    err_ << "sekiran-run: " << terminal_.FromMessage(AboutFile(path_ + ':' + std::to_string(machine_.GyouNo()), utf8))
         << '\n';
}

ExitCode SingleRun::Execute(const std::string& path)
{
    path_ = path;
    // LoadOrReport gives a code only when loading failed, after it has reported why.
    if (const auto failed = LoadOrReport(machine_.Program, path, terminal_, err_))
        return *failed;
    const RunResult result = RunProgram();
    WriteSummary(RunResultName(result));
    if (profile_)
        WriteProfileRecords(out_, *profile_);
    // Range and overflow errors share CheckError, and the step limit falls through to MaxSteps.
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
    yields_ = 0;
    // Counts are applied in the order given, so a later count for the same hole overwrites an
    // earlier one.
    for (const HoleCount& c : counts_)
        machine_.Memory.SetMemory(c.Hole, c.Count);
    if (settings_.Profile) {
        // A fresh profile replaces any earlier one and is attached again on every run.
        profile_.emplace(machine_.Memory);
        machine_.AttachProfile(&*profile_);
    }

    // Only the trace needs to see every line. An invalid operand is no
    // exception to the step limit: that line is an I, D or J line, not run at the limit.
    run_.SetShowProgress(settings_.Trace);
    run_.SetStepLimit(settings_.MaxSteps ? *settings_.MaxSteps : NoStepLimit);
    run_.Prepare(settings_.StartLine);
    // The state of the first line is captured before it runs, for the first trace row.
    if (settings_.Trace)
        Expect();
    try {
        run_.Run(settings_.StepsEach);
    } catch (const RangeError& error) {
        Message(error.what());
        return RunResult::Range;
    } catch (const OverflowError& error) {
        Message(error.what());
        return RunResult::Overflow;
    }
    // The operand flag is checked before the step limit, so an operand message wins over MaxSteps.
    if (operandMessage_)
        return RunResult::Operand;
    if (run_.StoppedAtStepLimit())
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
        // Row: "trace", line, operation, operand, the changed hole and its new count (both empty
        // when unchanged), then the step.
        out_ << "trace\t" << expectedLine_ << '\t' << ProgramText(expectedLine_, Field::Operation) << '\t'
             << ProgramText(expectedLine_, Field::Operand) << '\t';
        // I always changes its hole; D only when the hole held stones.
        if (expectedHole_ != 0 && machine_.Memory.Count(expectedHole_) != expectedCount_)
            out_ << expectedHole_ << '\t' << machine_.Memory.Count(expectedHole_);
        else
            out_ << '\t';
        out_ << '\t' << machine_.Step() << '\n';
        // A trace may never end: a write that failed ends the run.
        if (!out_)
            throw ReportWriteError(OutputWriteFailed);
        // This captures the next line's state for the next row.
        Expect();
    }
}

void SingleRun::Yield()
{
    ++yields_;
}

void SingleRun::Expect()
{
    expectedLine_ = machine_.GyouNo();
    const Instruction& line = machine_.Program.Compiled(expectedLine_);
    const bool changesHole = line.Kind == Op::Increment || line.Kind == Op::Decrement;
    expectedHole_ = changesHole ? line.Operand : 0;
    expectedCount_ = changesHole ? machine_.Memory.Count(expectedHole_) : 0;
}

const std::string& SingleRun::ProgramText(int line, Field field)
{
    // Each line's operation and operand are converted once and kept for later trace rows.
    auto& texts = converted_[line];
    if (!texts) {
        const ProgramLine& text = machine_.Program.Line(line);
        texts = std::array<std::string, 2>{terminal_.FromProgram(text.Operation), terminal_.FromProgram(text.Operand)};
    }
    return (*texts)[field == Field::Operation ? 0 : 1];
}

void SingleRun::WriteSummary(std::string_view result)
{
    out_ << "result\t" << result << '\n'
         << "line\t" << int{machine_.GyouNo()} << '\n'
         << "steps\t" << machine_.Step() << '\n'
         << "yields\t" << yields_ << '\n';
    // Every hole from 1 to HoleCount is checked, and empty holes are left out.
    for (int hole = 1; hole <= HoleMemory::HoleCount; ++hole)
        if (const std::uint32_t count = machine_.Memory.Count(hole); count != 0)
            out_ << "hole\t" << hole << '\t' << count << '\n';
}

}  // namespace sekiran
