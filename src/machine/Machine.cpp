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
    Store(line, step);
    throw RangeError();
}

void Machine::LeaveWithOverflow(unsigned line, std::uint32_t step)
{
    Store(line, step);
    throw OverflowError();
}

StepResult Machine::RunStretch(std::uint32_t stepsEach)
{
    // Chosen once per stretch, so the loop without a profile is the same code as before.
    return profile_ ? Stretch<true>(stepsEach) : Stretch<false>(stepsEach);
}

template <bool Counting>
StepResult Machine::Stretch(std::uint32_t stepsEach)
{
    // The table is current: nothing can edit the program while this runs.
    const Instruction* const code = Program.Code();
    unsigned line = gyouNo_;
    std::uint32_t step = step_;
    // The yield is due once the step count is a multiple after a line: after
    // the step that reaches the next multiple, and after a comment while the
    // count still stands at the multiple it started on. The next multiple may
    // lie beyond 32 bits, where the step count overflows first.
    const std::uint64_t nextMultiple = std::uint64_t{step} + (stepsEach - step % stepsEach);
    const std::uint64_t startMultiple = step % stepsEach == 0 ? step : nextMultiple;
    StepResult result;
    do
        result = Execute<Counting>(code[line], line, step);
    while (result == StepResult::Executed && step != nextMultiple && step != startMultiple);
    Store(line, step);
    return result;
}

}  // namespace sekiran
