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
    const std::uint32_t firstStep = step;
    // A comment line counts no step: one run while the count still stands at
    // the multiple it started on is followed by a yield.
    const bool yieldAfterComment = step % stepsEach == 0;
    // The count before the step that reaches the next multiple, or before the
    // step that overflows: one test per step finds both.
    const std::uint32_t lastPlainStep = static_cast<std::uint32_t>(
        std::min<std::uint64_t>(std::uint64_t{step} + (stepsEach - step % stepsEach) - 1, UINT32_MAX));
    // Every instruction ends in a dispatch of its own (labels as values, in
    // the order of Op), so the branch predictor learns each one's successor.
    static_assert(int(Op::End) == 0 && int(Op::Comment) == 1 && int(Op::Increment) == 2 &&
                  int(Op::Decrement) == 3 && int(Op::Jump) == 4 && int(Op::InvalidOperand) == 5);
    static const void* const handlers[] = {&&end, &&comment, &&increment, &&decrement, &&jump, &&invalid};
    Instruction instruction;
    [[maybe_unused]] std::uint64_t* const runs = Counting ? profile_->Runs.data() : nullptr;
    // The line last counted, taken back when its step count overflows.
    [[maybe_unused]] unsigned counted = 0;
#define SEKIRAN_COUNT_LINE()      \
    do {                          \
        if constexpr (Counting) { \
            ++runs[line];         \
            counted = line;       \
        }                         \
    } while (0)
#define SEKIRAN_DISPATCH()                                 \
    do {                                                    \
        instruction = code[line];                           \
        goto* handlers[static_cast<int>(instruction.Kind)]; \
    } while (0)
#define SEKIRAN_COUNT_STEP()                    \
    do {                                        \
        if (step == lastPlainStep) [[unlikely]] \
            goto lastStep;                      \
        ++step;                                 \
        SEKIRAN_DISPATCH();                     \
    } while (0)

    SEKIRAN_DISPATCH();
increment: {
    const std::uint32_t count = Memory.Count(instruction.Operand);
    if (count == UINT32_MAX) [[unlikely]]
        LeaveWithOverflow(line, step);
    Memory.SetCountOf(instruction.Operand, count + 1);
    if constexpr (Counting)
        profile_->Held(instruction.Operand, count + 1);
    if (line == 255) [[unlikely]]
        LeaveWithRangeError(line, step);
    SEKIRAN_COUNT_LINE();
    line += 1;
    SEKIRAN_COUNT_STEP();
}
decrement: {
    const std::uint32_t count = Memory.Count(instruction.Operand);
    if (count == 0) {
        if (line == 255) [[unlikely]]
            LeaveWithRangeError(line, step);
        SEKIRAN_COUNT_LINE();
        line += 1;
    } else {
        Memory.SetCountOf(instruction.Operand, count - 1);
        if (line >= 254) [[unlikely]]
            LeaveWithRangeError(line, step);
        SEKIRAN_COUNT_LINE();
        line += 2;
    }
    SEKIRAN_COUNT_STEP();
}
jump:
    SEKIRAN_COUNT_LINE();
    line = instruction.Operand;
    SEKIRAN_COUNT_STEP();
comment:
    if (line == 255) [[unlikely]]
        LeaveWithRangeError(line, step);
    SEKIRAN_COUNT_LINE();
    line += 1;
    if (yieldAfterComment && step == firstStep)
        return Leave(line, step, StepResult::Executed);
    SEKIRAN_DISPATCH();
invalid:
    return Leave(line, step, StepResult::InvalidOperand);
end:
    return Leave(line, step, StepResult::Ended);
lastStep:
    // The new execution line is set before the step count overflows.
    if (step == UINT32_MAX) {
        if constexpr (Counting)
            --runs[counted];
        LeaveWithOverflow(line, step);
    }
    return Leave(line, step + 1, StepResult::Executed);
#undef SEKIRAN_DISPATCH
#undef SEKIRAN_COUNT_STEP
#undef SEKIRAN_COUNT_LINE
}

}  // namespace sekiran
