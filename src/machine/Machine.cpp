#include "machine/Machine.h"

#include "machine/Errors.h"
#include "machine/NumberFormat.h"

namespace sekiran {

namespace {
// What the console fields read before the first Prepare.
constexpr const char* DesignText = "1234567890";
}  // namespace

std::string Machine::GyouNoText() const
{
    return gyouNoShown_ ? FormatNumber(gyouNo_, ConsoleWidth) : DesignText;
}

std::string Machine::StepText() const
{
    return stepShown_ ? FormatNumber(step_, ConsoleWidth) : DesignText;
}

void Machine::LeaveWithRangeError(unsigned line, std::uint32_t step)
{
    Leave(line, step, StepResult::Executed);
    throw RangeError();
}

void Machine::LeaveWithOverflow(unsigned line, std::uint32_t step)
{
    Leave(line, step, StepResult::Executed);
    throw OverflowError();
}

StepResult Machine::RunStretch(std::uint32_t stepsEach)
{
    // The table is current: nothing can edit the program while this runs.
    const Instruction* const code = Program.Code();
    unsigned line = gyouNo_;
    std::uint32_t step = step_;
    // Counted steps until the step count is the next multiple of stepsEach.
    std::uint32_t toYield = stepsEach - step % stepsEach;
    for (;;) {
        const Instruction instruction = code[line];
        unsigned next;
        switch (instruction.Kind) {
        case Op::Increment: {
            const std::uint32_t count = Memory.Count(instruction.Operand);
            // The overflow comes before any change.
            if (count == UINT32_MAX) [[unlikely]]
                LeaveWithOverflow(line, step);
            Memory.SetCountOf(instruction.Operand, count + 1);
            next = line + 1;
            break;
        }
        case Op::Decrement: {
            const std::uint32_t count = Memory.Count(instruction.Operand);
            if (count == 0) {
                next = line + 1;
            } else {
                Memory.SetCountOf(instruction.Operand, count - 1);
                next = line + 2;
            }
            break;
        }
        case Op::Jump:
            next = instruction.Operand;
            break;
        case Op::Comment:
            // No step counted, so a step count still at a multiple yields again.
            if (line == 255) [[unlikely]]
                LeaveWithRangeError(line, step);
            ++line;
            if (toYield == stepsEach)
                return Leave(line, step, StepResult::Executed);
            continue;
        case Op::InvalidOperand:
            return Leave(line, step, StepResult::InvalidOperand);
        default:
            return Leave(line, step, StepResult::Ended);
        }
        // A memory change made above stays made when the next line does not fit.
        if (next > 255) [[unlikely]]
            LeaveWithRangeError(line, step);
        line = next;
        // The new execution line is set before the step count overflows.
        if (step == UINT32_MAX) [[unlikely]]
            LeaveWithOverflow(line, step);
        ++step;
        if (--toYield == 0) [[unlikely]]
            return Leave(line, step, StepResult::Executed);
    }
}

}  // namespace sekiran
