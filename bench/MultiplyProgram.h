#pragma once

// The long program the benchmarks run, and a bare interpreter of it.

#include <cstdint>
#include <type_traits>
#include <vector>

#include "machine/Machine.h"

namespace sekiran::bench {

// Multiplies hole 1 by hole 2 into hole 3, hole 4 as scratch: 7b+5 steps per
// stone of hole 1, and 2 more at the end.
inline void LoadMultiply(Machine& machine, std::uint32_t a, std::uint32_t b)
{
    static const ProgramLine lines[] = {
        {"D", "1", ""}, {"J", "20", ""}, {"D", "2", ""}, {"J", "8", ""}, {"I", "3", ""}, {"I", "4", ""},
        {"J", "3", ""}, {"D", "4", ""},  {"J", "1", ""}, {"I", "2", ""}, {"J", "8", ""},
    };
    int line = 1;
    for (const ProgramLine& l : lines)
        machine.Program.SetLine(line++, l);
    machine.Memory.SetMemory(1, a);
    machine.Memory.SetMemory(2, b);
}

inline std::uint64_t MultiplySteps(std::uint64_t a, std::uint64_t b)
{
    return 7 * a * b + 5 * a + 2;
}

// A bare interpreter over a copy of the program decoded once: no checks, no console.
class BareLoop {
public:
    explicit BareLoop(const ProgramTable& program) : code_(256, Instr{Op::End, 0})
    {
        for (int i = 1; i <= ProgramTable::LineCount; ++i) {
            const Instruction& in = program.Compiled(i);
            switch (in.Kind) {
            case sekiran::Op::Increment: code_[i] = {Op::Inc, in.Operand}; break;
            case sekiran::Op::Decrement: code_[i] = {Op::Dec, in.Operand}; break;
            case sekiran::Op::Jump: code_[i] = {Op::Jmp, in.Operand}; break;
            default: break;
            }
        }
    }

    std::uint64_t Run(std::uint32_t* memory) const { return Loop<false>(memory); }
    // The same with the machine's own checks: a count or the step count that
    // would overflow, a next line beyond 255. A failed check returns 0.
    std::uint64_t RunChecked(std::uint32_t* memory) const { return Loop<true>(memory); }

private:
    enum class Op : std::uint8_t { End, Inc, Dec, Jmp };
    struct Instr {
        Op op;
        std::uint8_t arg;
    };
    std::vector<Instr> code_;

    template <bool Checked>
    std::uint64_t Loop(std::uint32_t* memory) const
    {
        std::conditional_t<Checked, std::uint32_t, std::uint64_t> steps = 0;
        unsigned line = 1;
        for (;;) {
            const Instr in = code_[line];
            switch (in.op) {
            case Op::End: return steps;
            case Op::Inc:
                if (Checked && (memory[in.arg] == UINT32_MAX || line == 255))
                    return 0;
                ++memory[in.arg];
                ++line;
                break;
            case Op::Dec:
                if (memory[in.arg]) {
                    --memory[in.arg];
                    line += 2;
                } else {
                    ++line;
                }
                if (Checked && line > 255)
                    return 0;
                break;
            case Op::Jmp: line = in.arg; break;
            }
            if (Checked && steps == UINT32_MAX)
                return 0;
            ++steps;
        }
    }
};

}  // namespace sekiran::bench
