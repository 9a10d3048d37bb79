#include "machine/Machine.h"

#include <algorithm>

#include "machine/Errors.h"

namespace sekiran {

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

StepResult Machine::RunStretch(std::uint32_t stepsEach, std::uint64_t stepLimit)
{
    // Chosen once per stretch, so the loop without a profile is the same code as before.
    return profile_ ? Stretch<true>(stepsEach, stepLimit) : Stretch<false>(stepsEach, stepLimit);
}

template <bool Counting>
StepResult Machine::Stretch(std::uint32_t stepsEach, std::uint64_t stepLimit)
{
    // The table is current: nothing can edit the program while this runs.
    const Instruction* const code = Program.Code();
    unsigned line = gyouNo_;
    std::uint32_t step = step_;
    // The yield is due once the step count is a multiple after a line: after
    // the line that counts the step reaching the next multiple, or after a
    // comment while the count still stands at the multiple it started on. The
    // next multiple may lie beyond 32 bits, where the step count overflows first.
    const std::uint64_t nextMultiple = std::uint64_t{step} + (stepsEach - step % stepsEach);
    std::uint64_t startMultiple = step % stepsEach == 0 ? step : nextMultiple;
    // The limit is one more place to stop at after a counted step, so a run
    // with a limit tests nothing more per line than one without. Beyond it,
    // only comments and the end may run, one at a time.
    if (step >= stepLimit) {
        if (CountsAStep(code[line].Kind))
            return StepResult::StepLimit;
        startMultiple = step;
    }
    const std::uint64_t stopAfterCount = std::min(nextMultiple, stepLimit);
    // Every kind of line has its own copy of the step, with the kind known,
    // and its own dispatch (labels as values, in the order of Op), so the
    // branch predictor learns each one's successor: about twice as fast as
    // one switch in a loop. Only the stop test is the loop's own.
    static_assert(int(Op::End) == 0 && int(Op::Comment) == 1 && int(Op::Increment) == 2 && int(Op::Decrement) == 3 &&
                  int(Op::Jump) == 4 && int(Op::InvalidOperand) == 5);
    static const void* const handlers[] = {&&end, &&comment, &&increment, &&decrement, &&jump, &&invalid};
    Instruction instruction;
    StepResult result;
#define SEKIRAN_LINE(kind)                                                                                             \
    result = Execute<Counting>({kind, instruction.Operand}, line, step);                                               \
    if (result != StepResult::Executed || step == (CountsAStep(kind) ? stopAfterCount : startMultiple))                \
        goto leave;                                                                                                    \
    instruction = code[line];                                                                                          \
    goto* handlers[static_cast<int>(instruction.Kind)]

    instruction = code[line];
    goto* handlers[static_cast<int>(instruction.Kind)];
increment:
    SEKIRAN_LINE(Op::Increment);
decrement:
    SEKIRAN_LINE(Op::Decrement);
jump:
    SEKIRAN_LINE(Op::Jump);
comment:
    SEKIRAN_LINE(Op::Comment);
invalid:
    SEKIRAN_LINE(Op::InvalidOperand);
end:
    SEKIRAN_LINE(Op::End);
#undef SEKIRAN_LINE
leave:
    Store(line, step);
    return result;
}

}  // namespace sekiran
