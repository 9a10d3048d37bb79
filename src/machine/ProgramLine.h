#pragma once

#include <cstdint>
#include <string>

namespace sekiran {

// Which of a program line's three texts; the numbers are the program grid's columns.
enum class Field : int { Operation = 1, Operand = 2, Comment = 3 };

// One program line. Texts are Shift-JIS (CP932) bytes, never converted here.
struct ProgramLine {
    std::string Operation;
    std::string Operand;
    std::string Comment;

    std::string& Text(Field field);
    const std::string& Text(Field field) const;
    bool Empty() const { return Operation.empty() && Operand.empty() && Comment.empty(); }
    bool operator==(const ProgramLine&) const = default;
};

// A line as the machine executes it, compiled from its texts and its own
// number: the operand already checked, and a jump's target worked out.
enum class Op : std::uint8_t { End, Comment, Increment, Decrement, Jump, InvalidOperand };

struct Instruction {
    Op Kind = Op::End;
    std::uint8_t Operand = 0;  // the hole of I and D, the target line of J
};

Instruction Compile(const ProgramLine& line, int lineNumber);

// Whether the line counts a step when it executes: every line but a comment
// and the end. An InvalidOperand line is an I, D or J line, which counts one
// once its operand is valid.
constexpr bool CountsAStep(Op kind)
{
    return kind != Op::End && kind != Op::Comment;
}

}  // namespace sekiran
