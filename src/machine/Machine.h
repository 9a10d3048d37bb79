#pragma once

#include <cstdint>

#include "machine/HoleMemory.h"
#include "machine/Limits.h"
#include "machine/LineProfile.h"
#include "machine/ProgramTable.h"

namespace sekiran {

enum class StepResult {
    Executed,        // the machine moved on
    Ended,           // empty or unrecognised operation
    InvalidOperand,  // the operand message is due
    StepLimit,       // the next line would count a step beyond the limit; it did not run
};

// The step limit of a run that has none: above every step count.
inline constexpr std::uint64_t NoStepLimit = UINT64_MAX;

// The stone-counting machine: program, memory, execution line and step count.
class Machine {
public:
    ProgramTable Program;
    HoleMemory Memory;

    std::uint8_t GyouNo() const { return gyouNo_; }
    std::uint32_t Step() const { return step_; }
    void SetGyouNo(std::uint8_t line) { gyouNo_ = line; }
    void SetStep(std::uint32_t count) { step_ = count; }

    // While attached, every line executed and every count stored is noted in
    // the profile; detached (nullptr), nothing is.
    void AttachProfile(LineProfile* profile) { profile_ = profile; }

    // Executes the line GyouNo. Range and overflow errors are thrown; what was
    // done before the failed check stays done.
    StepResult ExecuteLine()
    {
        unsigned line = gyouNo_;
        std::uint32_t step = step_;
        const Instruction instruction = Program.Code()[line];
        // No edge short of the overflow: a line never ends a stretch here.
        const LineResult result = profile_ ? Execute<true>(instruction, line, step, UINT32_MAX)
                                           : Execute<false>(instruction, line, step, UINT32_MAX);
        Store(line, step);
        return static_cast<StepResult>(result);
    }

    // Executes lines until the step count is a multiple of stepsEach after a
    // line (the first line always runs), or a line ends the program or has an
    // invalid operand. Every result, error and state left behind is that of
    // ExecuteLine called once per line with that test before each next line;
    // nothing outside the machine is called, so it suits a run whose progress
    // display is off, between two yields. stepsEach is at least 1.
    // Once the step count has reached stepLimit, a line that counts a step is
    // not run: StepLimit says so before it, and the stretch also ends after
    // the line that reached the limit and after each comment beyond it.
    StepResult RunStretch(std::uint32_t stepsEach, std::uint64_t stepLimit = NoStepLimit);

private:
    // What Execute did: the first three as in StepResult, or the line was
    // executed and counted the step that ends the stretch.
    enum class LineResult : std::uint8_t { Executed, Ended, InvalidOperand, StretchDone };
    static_assert(int(LineResult::Executed) == int(StepResult::Executed) &&
                  int(LineResult::Ended) == int(StepResult::Ended) &&
                  int(LineResult::InvalidOperand) == int(StepResult::InvalidOperand));

    // One line, for ExecuteLine and for RunStretch's loop alike, on the
    // execution line and step count that the caller keeps in locals. A line
    // that ends the program or has an invalid operand leaves them as they are;
    // a failed check stores them as they stand and throws. A line that counts
    // a step from `edge` ends the stretch: one test per line for the end and
    // for the overflow, which is only possible from UINT32_MAX.
    template <bool Counting>
    [[gnu::always_inline]] inline LineResult Execute(Instruction instruction, unsigned& line, std::uint32_t& step,
                                                     std::uint32_t edge)
    {
        unsigned next;
        switch (instruction.Kind) {
        case Op::Comment: next = line + 1; break;
        case Op::Increment: {
            const std::uint32_t count = Memory.Count(instruction.Operand);
            // Checked before anything changes.
            if (count == UINT32_MAX) [[unlikely]]
                LeaveWithOverflow(line, step);
            Memory.SetCountOf(instruction.Operand, count + 1);
            if constexpr (Counting)
                profile_->Held(instruction.Operand, count + 1);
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
        case Op::Jump: next = instruction.Operand; break;
        case Op::InvalidOperand: return LineResult::InvalidOperand;
        case Op::End:
        default: return LineResult::Ended;
        }
        // A memory change already made stays made.
        if (next > MachineLimits::LineNumberMax) [[unlikely]]
            LeaveWithRangeError(line, step);
        const unsigned from = line;
        line = next;
        LineResult result = LineResult::Executed;
        if (CountsAStep(instruction.Kind)) {
            if (step == edge) [[unlikely]] {
                // The new execution line is set before the step count overflows.
                if (step == UINT32_MAX)
                    LeaveWithOverflow(line, step);
                result = LineResult::StretchDone;
            }
            ++step;
        }
        if constexpr (Counting)
            ++profile_->Runs[from];
        return result;
    }

    // The inner loop keeps the execution line and the step count in locals
    // and stores them through these on every way out.
    void Store(unsigned line, std::uint32_t step)
    {
        gyouNo_ = static_cast<std::uint8_t>(line);
        step_ = step;
    }
    // RunStretch's loop, with the profile's counting compiled in or out.
    template <bool Counting>
    StepResult Stretch(std::uint32_t stepsEach, std::uint64_t stepLimit);
    [[noreturn]] void LeaveWithRangeError(unsigned line, std::uint32_t step);
    [[noreturn]] void LeaveWithOverflow(unsigned line, std::uint32_t step);

    std::uint8_t gyouNo_ = 0;
    std::uint32_t step_ = 0;
    LineProfile* profile_ = nullptr;
};

}  // namespace sekiran
