#include "run/RunControl.h"

#include "machine/CheckedArithmetic.h"

namespace sekiran {

void RunControl::EnterStopped()
{
    state_ = ConsoleState::Stopped;
    screen_.ShowConsoleState(state_);
}

void RunControl::EnterReady()
{
    state_ = ConsoleState::Ready;
    screen_.ShowConsoleState(state_);
}

void RunControl::Prepare(std::int64_t startLine)
{
    const std::uint8_t line = CheckedLineNumber(startLine);
    machine_.SetGyouNo(line);
    machine_.SetStep(0);
    EnterReady();
}

void RunControl::Run(std::uint32_t stepsEach)
{
    const std::uint32_t k = StepsEachRun(stepsEach);
    struct Depth {
        int& depth;
        explicit Depth(int& d) : depth(d) { ++depth; }
        ~Depth() { --depth; }
    } depth(runDepth_);

    // Step modulo k, kept without a division per step: `remainder` is always
    // `seen` modulo k, and the step count is compared with `seen` before each
    // step, since events at a yield may set it to anything.
    std::uint32_t seen = machine_.Step();
    std::uint32_t remainder = seen % k;
    stoppedAtStepLimit_ = false;
    for (;;) {
        const std::uint32_t step = machine_.Step();
        if (step != seen) {
            if (seen != UINT32_MAX && step == seen + 1)
                remainder = remainder + 1 == k ? 0 : remainder + 1;
            else
                remainder = step % k;
            seen = step;
        }
        if (remainder == 0)
            screen_.Yield();
        if (pauseRequested_)
            break;
        if (showProgress_) {
            // The progress display calls out after every step.
            if (machine_.Step() >= stepLimit_ && CountsAStep(machine_.Program.Compiled(machine_.GyouNo()).Kind)) {
                stoppedAtStepLimit_ = true;
                break;
            }
            if (!ExecuteLine())
                break;
            continue;
        }
        // With the display off nothing but a yield can act between two
        // yields, so the lines up to the next one run in the machine's loop.
        const StepResult result = machine_.RunStretch(k, stepLimit_);
        if (result == StepResult::StepLimit) {
            stoppedAtStepLimit_ = true;
            break;
        }
        if (result != StepResult::Executed) {
            Failed(result);
            break;
        }
        // A stretch ends at a multiple of k, or at the step limit.
        seen = machine_.Step();
        remainder = seen < stepLimit_ ? 0 : seen % k;
    }
    pauseRequested_ = false;
}

}  // namespace sekiran
