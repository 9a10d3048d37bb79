#include "cli/BatchRun.h"

#include "files/ProgramFile.h"

namespace sekiran {

namespace {

bool CountsAStep(LineKind kind)
{
    return kind == LineKind::Increment || kind == LineKind::Decrement || kind == LineKind::Jump;
}

}  // namespace

BatchRun::BatchRun(const RunnerOptions& options, const TerminalText& terminal, std::ostream& out,
                   std::ostream& err)
    : options_(options), terminal_(terminal), out_(out), err_(err)
{
}

void BatchRun::Message(const char* utf8)
{
    err_ << terminal_.FromMessage(utf8) << '\n';
}

ExitCode BatchRun::Execute()
{
    try {
        LoadProgram(machine_.Program, options_.Path);
    } catch (const SekiranError& error) {
        // The reader's overflow (a 256th line, an overlong field) is a fault of
        // the file as well: the program is not run.
        Message(error.what());
        return ExitCode::FileError;
    }
    for (const auto& [hole, count] : options_.Counts)
        machine_.Memory.SetMemory(hole, count);

    // The per-line callback serves the trace and the step limit; without
    // them the run takes the faster display-off path.
    run_.SetShowProgress(options_.Trace || options_.MaxSteps.has_value());
    run_.Prepare(options_.StartLine);
    Expect();
    CheckStepLimit();
    try {
        run_.Run(options_.StepsEach);
    } catch (const RangeError& error) {
        Message(error.what());
        WriteSummary("range");
        return ExitCode::CheckError;
    } catch (const OverflowError& error) {
        Message(error.what());
        WriteSummary("overflow");
        return ExitCode::CheckError;
    }
    if (operandMessage_) {
        WriteSummary("operand");
        return ExitCode::OperandMessage;
    }
    if (limitReached_) {
        WriteSummary("max-steps");
        return ExitCode::MaxSteps;
    }
    WriteSummary("ended");
    return ExitCode::Ended;
}

void BatchRun::ShowOperandMessage()
{
    operandMessage_ = true;
    Message("不適切なオペランド");
}

void BatchRun::ShowProgressNow()
{
    if (options_.Trace) {
        out_ << "trace\t" << expectedLine_ << '\t' << ProgramText(expectedLine_, Field::Operation)
             << '\t' << ProgramText(expectedLine_, Field::Operand) << '\t';
        // I always changes its hole; D only when the hole held stones.
        if (expectedHole_ != 0 && machine_.Memory.Count(expectedHole_) != expectedCount_)
            out_ << expectedHole_ << '\t' << machine_.Memory.Count(expectedHole_);
        else
            out_ << '\t';
        out_ << '\t' << machine_.Step() << '\n';
    }
    Expect();
    CheckStepLimit();
}

void BatchRun::Expect()
{
    expectedLine_ = machine_.GyouNo();
    const DecodedLine& line = machine_.Program.Decoded(expectedLine_);
    const bool changesHole =
        (line.Kind == LineKind::Increment || line.Kind == LineKind::Decrement) && line.OperandValid;
    expectedHole_ = changesHole ? line.Value : 0;
    expectedCount_ = changesHole ? machine_.Memory.Count(expectedHole_) : 0;
}

// The limit allows that many steps: the run is stopped before a line that
// would count one more, so a program that ends within the limit still ends.
void BatchRun::CheckStepLimit()
{
    if (!options_.MaxSteps || machine_.Step() < *options_.MaxSteps)
        return;
    if (!CountsAStep(machine_.Program.Decoded(machine_.GyouNo()).Kind))
        return;
    limitReached_ = true;
    run_.Pause();
}

const std::string& BatchRun::ProgramText(int line, Field field)
{
    auto& texts = converted_[line];
    if (!texts) {
        const ProgramLine& text = machine_.Program.Line(line);
        texts = std::array<std::string, 2>{terminal_.FromProgram(text.Operation),
                                           terminal_.FromProgram(text.Operand)};
    }
    return (*texts)[field == Field::Operation ? 0 : 1];
}

void BatchRun::WriteSummary(const char* result)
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
