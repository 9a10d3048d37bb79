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
    Instruction instruction;
    LineResult result;
#if defined(__wasm__) || defined(SEKIRAN_SWITCH_LOOP)  // the latter: the same loop natively, for its tests
    // WebAssembly has no indirect jump: labels as values would become one
    // switch over a table of label numbers, a load more per line, and a
    // switch after each kind would need a dispatcher loop around them. So
    // switches in one loop, and as little as can be per line: the line that
    // counts a step from `edge` reaches the next multiple or the limit (with
    // neither within 32 bits, the edge is the overflow's), so a counted line
    // tests its step once, for both.
    const auto edge = static_cast<std::uint32_t>(std::min<std::uint64_t>(stopAfterCount - 1, UINT32_MAX));
#define SEKIRAN_LINE(kind)                                                                                             \
    result = Execute<Counting>({kind, instruction.Operand}, line, step, edge);                                         \
    if (result != LineResult::Executed || (kind == Op::Comment && step == startMultiple))                              \
    goto leave
    // One line through a switch, and `then` after a line that another can
    // follow. The loop runs two lines a round, the second through a switch of
    // the first one's kind: half the dispatches have a site of their own for
    // the branch predictor (about a fifth faster than one switch a line),
    // while the loop stays one that WebAssembly can express.
#define SEKIRAN_SWITCH(then)                                                                                           \
    instruction = code[line];                                                                                          \
    switch (instruction.Kind) {                                                                                        \
    case Op::Comment:                                                                                                  \
        SEKIRAN_LINE(Op::Comment);                                                                                     \
        /* Adds 0, a comment's operand: with the step count unchanged on this                                          \
           way round, the compiler would make comments a loop of their own,                                            \
           and every other line pay for a second loop head. */                                                         \
        step += instruction.Operand;                                                                                   \
        then break;                                                                                                    \
    case Op::Increment: SEKIRAN_LINE(Op::Increment); then break;                                                       \
    case Op::Decrement: SEKIRAN_LINE(Op::Decrement); then break;                                                       \
    case Op::Jump: SEKIRAN_LINE(Op::Jump); then break;                                                                 \
    case Op::InvalidOperand: SEKIRAN_LINE(Op::InvalidOperand); break;                                                  \
    case Op::End:                                                                                                      \
    default: SEKIRAN_LINE(Op::End); break;                                                                             \
    }
    for (;;) {
        SEKIRAN_SWITCH(SEKIRAN_SWITCH())
    }
#undef SEKIRAN_SWITCH
#else
    // Every kind of line has its own copy of the step, with the kind known,
    // and its own dispatch (labels as values, in the order of Op), so the
    // branch predictor learns each one's successor: about twice as fast as
    // one switch in a loop. Only the stop test is the loop's own: with the
    // test of the edge in Execute instead, g++ merges the dispatches.
    static_assert(int(Op::End) == 0 && int(Op::Comment) == 1 && int(Op::Increment) == 2 && int(Op::Decrement) == 3 &&
                  int(Op::Jump) == 4 && int(Op::InvalidOperand) == 5);
    static const void* const handlers[] = {&&end, &&comment, &&increment, &&decrement, &&jump, &&invalid};
#define SEKIRAN_LINE(kind)                                                                                             \
    result = Execute<Counting>({kind, instruction.Operand}, line, step, UINT32_MAX);                                   \
    if (result != LineResult::Executed || step == (CountsAStep(kind) ? stopAfterCount : startMultiple))                \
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
#endif
#undef SEKIRAN_LINE
leave:
    Store(line, step);
    return result == LineResult::StretchDone ? StepResult::Executed : static_cast<StepResult>(result);
}

}  // namespace sekiran
