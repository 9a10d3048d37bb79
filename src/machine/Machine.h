#pragma once

#include <cstdint>

#include "machine/CheckedArithmetic.h"
#include "machine/HoleMemory.h"
#include "machine/LineProfile.h"
#include "machine/ProgramTable.h"

namespace sekiran {

enum class StepResult {
    Executed,        // the machine moved on
    Ended,           // empty or unrecognised operation
    InvalidOperand,  // the operand message is due
};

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
        const std::uint8_t from = gyouNo_;
        const DecodedLine& line = Program.Decoded(from);
        std::uint8_t next;
        StepResult result;
        switch (line.Kind) {
        case LineKind::End:
            return StepResult::Ended;
        case LineKind::Comment:
            // A comment line moves on without counting a step.
            gyouNo_ = CheckedLineNumber(gyouNo_ + 1);
            if (profile_)
                ++profile_->Runs[from];
            return StepResult::Executed;
        case LineKind::Increment:
            result = ExecI(line, next);
            break;
        case LineKind::Decrement:
            result = ExecD(line, next);
            break;
        case LineKind::Jump:
            result = ExecJ(line, next);
            break;
        default:
            return StepResult::Ended;
        }
        if (result != StepResult::Executed)
            return result;
        gyouNo_ = next;
        step_ = CheckedAdd(step_, 1);
        if (profile_)
            ++profile_->Runs[from];
        return StepResult::Executed;
    }

    // Executes lines until the step count is a multiple of stepsEach after a
    // line (the first line always runs), or a line ends the program or has an
    // invalid operand. Every result, error and state left behind is that of
    // ExecuteLine called once per line with that test before each next line;
    // nothing outside the machine is called, so it suits a run whose progress
    // display is off, between two yields. stepsEach is at least 1.
    StepResult RunStretch(std::uint32_t stepsEach);

    StepResult ExecI(const DecodedLine& line, std::uint8_t& next)
    {
        if (!line.OperandValid)
            return StepResult::InvalidOperand;
        Memory.SetMemory(line.Value, CheckedAdd(Memory.Count(line.Value), 1));
        if (profile_)
            profile_->Held(line.Value, Memory.Count(line.Value));
        next = CheckedLineNumber(gyouNo_ + 1);
        return StepResult::Executed;
    }

    StepResult ExecD(const DecodedLine& line, std::uint8_t& next)
    {
        if (!line.OperandValid)
            return StepResult::InvalidOperand;
        const std::uint32_t count = Memory.Count(line.Value);
        if (count == 0) {
            next = CheckedLineNumber(gyouNo_ + 1);
        } else {
            Memory.SetMemory(line.Value, count - 1);
            next = CheckedLineNumber(gyouNo_ + 2);
        }
        return StepResult::Executed;
    }

    StepResult ExecJ(const DecodedLine& line, std::uint8_t& next)
    {
        const std::int64_t target =
            line.Relative ? std::int64_t{gyouNo_} + line.Value : std::int64_t{line.Value};
        if (target < 1 || target > 255)
            return StepResult::InvalidOperand;
        next = static_cast<std::uint8_t>(target);
        return StepResult::Executed;
    }

private:
    // The inner loop keeps the execution line and the step count in locals
    // and stores them through these on every way out.
    void Store(unsigned line, std::uint32_t step)
    {
        gyouNo_ = static_cast<std::uint8_t>(line);
        step_ = step;
    }
    StepResult Leave(unsigned line, std::uint32_t step, StepResult result)
    {
        Store(line, step);
        return result;
    }
    // RunStretch's loop, with the profile's counting compiled in or out.
    template <bool Counting>
    StepResult Stretch(std::uint32_t stepsEach);
    [[noreturn]] void LeaveWithRangeError(unsigned line, std::uint32_t step);
    [[noreturn]] void LeaveWithOverflow(unsigned line, std::uint32_t step);

    std::uint8_t gyouNo_ = 0;
    std::uint32_t step_ = 0;
    LineProfile* profile_ = nullptr;
};

}  // namespace sekiran
